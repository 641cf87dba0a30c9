#include "services/core/messages.h"

#include <cstdio>
#include <string>

namespace orv {
namespace {

void writeTo(std::FILE* stream, std::initializer_list<std::string_view> parts) {
  // Joined first: standard error is unbuffered, and a message is one write.
  std::string text;
  for (auto p : parts) text += p;
  std::fwrite(text.data(), 1, text.size(), stream);
  if (stream == stdout) std::fflush(stream);
}

}  // namespace

void writeToStderr(std::initializer_list<std::string_view> parts) { writeTo(stderr, parts); }
void writeToStdout(std::initializer_list<std::string_view> parts) { writeTo(stdout, parts); }

}  // namespace orv
