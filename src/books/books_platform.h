#pragma once
// What the books take from the start: the platform settings file (the
// export's keys are read from it and written into it) and the export folder.
// Set once by the start, like the currency; a restart keeps it.
#include <map>
#include <string>

namespace orv {

struct BooksPlatform {
  std::string conf_path;                      // platform.conf
  std::string conf_error;                     // why the file cannot be used; "" when it can
  std::map<std::string, std::string> values;  // its keys
  std::string export_folder;                  // the default folder of the DATEV file
};

void setBooksPlatform(BooksPlatform p);
BooksPlatform& booksPlatform();

}  // namespace orv
