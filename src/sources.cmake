# The library's sources, for the program's build and the fuzz build alike:
# every .cpp under src/ but the executable's main and the two modules.
file(GLOB_RECURSE ORV_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
set(ORV_PDF_MODULE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/services/printers/pdf_render.cpp)
# The XML and hybrid PDF writing and the reading of received invoices:
# libxml2 and qpdf stay out of the program.
set(ORV_EINVOICE_MODULE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/einvoice/cii_writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/einvoice/hybrid_pdf.cpp
    ${CMAKE_CURRENT_LIST_DIR}/einvoice/writer_entry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/einvoice/einvoice_reader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/einvoice/embedded_invoice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/einvoice/term_binding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/einvoice/reader_entry.cpp)
# The window's pure parts (font, picture, keys) are compiled into the module
# too: the program does not use them, so its executable does not hold them.
set(ORV_WINDOW_MODULE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/services/frontends/window_frontend.cpp
    ${CMAKE_CURRENT_LIST_DIR}/services/frontends/window_keys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/services/frontends/psf_font.cpp
    ${CMAKE_CURRENT_LIST_DIR}/services/frontends/window_render.cpp
    ${CMAKE_CURRENT_LIST_DIR}/services/frontends/terminal_render.cpp)
# The terminal likewise, with its key decoder and renderer (curses stays out
# of a headless or window run).
set(ORV_TERMINAL_MODULE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/services/frontends/terminal_frontend.cpp
    ${CMAKE_CURRENT_LIST_DIR}/services/frontends/terminal_entry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/services/frontends/terminal_keys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/services/frontends/terminal_render.cpp)
list(REMOVE_ITEM ORV_SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/main.cpp
     ${CMAKE_CURRENT_LIST_DIR}/services/frontends/window_frontend.cpp ${ORV_PDF_MODULE_SOURCES}
     ${ORV_EINVOICE_MODULE_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/services/frontends/terminal_frontend.cpp
     ${CMAKE_CURRENT_LIST_DIR}/services/frontends/terminal_entry.cpp)
