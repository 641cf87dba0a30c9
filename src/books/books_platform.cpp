/*
 * Holds the one BooksPlatform value, which callers read and change by reference.
 */
#include "books/books_platform.h"

namespace orv {
namespace {
BooksPlatform books_platform;
}  // namespace

void setBooksPlatform(BooksPlatform p) { books_platform = std::move(p); }
BooksPlatform& booksPlatform() { return books_platform; }

}  // namespace orv
