#pragma once
// Code page 437, the program's character set, and its Unicode glyphs.
#include <cstdint>
#include <optional>
#include <string>

namespace orv {

// The Unicode code point of the glyph for a code page 437 byte (0x00 shows blank).
char32_t cp437ToUnicode(std::uint8_t byte);
// The byte whose glyph is the code point, if code page 437 has it.
std::optional<std::uint8_t> unicodeToCp437(char32_t cp);

// UTF-8 <-> code page 437 text. toCp437 gives nullopt when a character is missing.
std::string cp437ToUtf8(const std::string& text);
std::optional<std::string> utf8ToCp437(const std::string& utf8);
// Appends the UTF-8 encoding of a code point.
void appendUtf8(std::string& out, char32_t cp);
// Decodes one UTF-8 sequence at s[i]; advances i. Gives U+FFFD on a bad sequence.
char32_t decodeUtf8(const std::string& s, std::size_t& i);

// Source literals are UTF-8; program texts are code page 437.
std::string cp(const char* utf8);

}  // namespace orv
