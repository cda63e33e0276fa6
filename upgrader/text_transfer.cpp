// TEXT.DTA as UTF-8 and back (see text_transfer.h).
#include "upgrader/text_transfer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "conlib/conlib.h"
#include "platform/bytes/bytes.h"
#include "platform/host/pc_characters.h"
#include "upgrader/records.h"

namespace adventure {

namespace {

constexpr size_t BLANK = ' ';
constexpr char HEX[] = "0123456789ABCDEF";

// One code point of UTF-8 at text[at]: its value and length; length 0 when
// the bytes there are no UTF-8 (a stray, overlong or cut-short sequence, a
// surrogate, a value beyond U+10FFFF).
struct CodePoint {
  char32_t value = 0;
  size_t length = 0;
};
// The first byte gives the length and the top bits, and each following byte adds six more: E2 82
// AC goes from 2 to 0x82 to 0x20AC. The caller must pass an `at` inside the text, since the first
// byte is read before any length check.
CodePoint decode_utf8(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[at + i]); };
  const uint8_t first = byte(0);
  if (first < 0x80) return {first, 1};
  size_t length;
  char32_t value;
  // The smallest value that needs this many bytes. C0 80 would decode to 0, which is below 0x80,
  // and is refused as overlong.
  char32_t least;
  if ((first & 0xE0) == 0xC0) {
    length = 2, value = first & 0x1F, least = 0x80;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3, value = first & 0x0F, least = 0x800;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4, value = first & 0x07, least = 0x10000;
  } else {
    return {};
  }
  if (text.size() - at < length) return {};
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    value = value << 6 | (byte(i) & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
  return {value, length};
}

// The PC's characters 128 to 255 both ways.  A character goes out as itself
// only where it comes back as the same byte; otherwise as \xHH.
struct PcCharacters {
  std::array<bool, 128> as_itself{};
  std::map<char32_t, uint8_t> byte_of;
};
const PcCharacters& pc_characters() {
  static const PcCharacters table = [] {
    PcCharacters t;
    const std::array<std::string, 128>& utf8 = pc_characters_in_utf8();
    // Bytes are entered in rising order and emplace keeps the first entry. If two bytes share a
    // character, the lower one owns it and the higher one goes out as an escape.
    for (size_t i = 0; i < utf8.size(); ++i) {
      const CodePoint c = decode_utf8(utf8[i], 0);
      // One character, and none of the ASCII ones ("?" where the system has
      // no conversion).
      if (c.length == 0 || c.length != utf8[i].size() || c.value < 0x80) continue;
      // Written as itself where the character brings back this very byte.
      t.as_itself[i] = t.byte_of.emplace(c.value, static_cast<uint8_t>(128 + i)).second;
    }
    return t;
  }();
  return table;
}

void put_escape(std::string& out, char kind, uint8_t byte) {
  out += '\\';
  out += kind;
  out += HEX[byte >> 4];
  out += HEX[byte & 0x0F];
}

// One unscrambled line (61 bytes) as its line of the text, without "\n".
void put_line(std::string& out, std::span<const uint8_t> plain) {
  const PcCharacters& pc = pc_characters();
  // Trailing blanks are dropped because take_text starts from a line full of blanks and so
  // restores them. A wholly blank line comes out empty.
  size_t used = TextLine::text_size;
  while (used > 0 && plain[used - 1] == BLANK) --used;
  bool after_zero = false;
  for (size_t i = 0; i < used; ++i) {
    const uint8_t b = plain[i];
    if (after_zero || b == 0) {
      // The kit's line ends at its zero: what follows is kept, escaped.
      after_zero = true;
      // From the first zero on, even printable bytes are escaped: A, zero, B becomes A\x00\x42.
      put_escape(out, 'x', b);
    } else if (b == '\\') {
      out += "\\\\";
    } else if (b < 0x20 || b == 0x7F || (b == '#' && i == 0)) {
      // A # at the start of a line would be read back as a record header, so it goes out as \x23;
      // further along the line it stands as itself.
      put_escape(out, 'x', b);
    } else if (b < 0x80) {
      out += static_cast<char>(b);
    } else if (pc.as_itself[b - 128]) {
      out += pc_characters_in_utf8()[b - 128];
    } else {
      put_escape(out, 'x', b);
    }
  }
  // The end byte is written only when it is not zero, the value the reader assumes. It follows the
  // trimmed text directly, so \z is the last thing on its line.
  const uint8_t end = plain[TextLine::text_size];
  if (end != 0) put_escape(out, 'z', end);
}

// Gives -1 for anything that is no hex digit; take_text tests both digits for this before it
// combines them.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string code_point_name(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

// Reads the text one line at a time into the bytes of TEXT.DTA.
class TextReader {
 public:
  // A `lines` of 0 leaves the record length open until the first record settles it. The reader
  // holds references to `file` and `refusal`, so both must outlive it.
  TextReader(uint8_t xor_byte, size_t lines, std::vector<uint8_t>& file, ImportRefusal& refusal)
      : xor_byte_(xor_byte), lines_(lines), file_(file), refusal_(refusal) {}

  bool read(std::string_view text) {
    // Room for the count, which is known only once the whole text has been read and is filled in
    // at the end.
    file_.assign(CountHeader::size, 0);
    // A byte order mark, as some editors write one: passed over.
    size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    size_t number = 0;
    while (at < text.size()) {
      ++number;
      size_t end = text.find('\n', at);
      // The last line may lack its line break. A text that does end in one yields no extra empty
      // line, since `at` then equals the size and the loop stops.
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(at, end - at);
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (!take_line(line, number)) return false;
      at = end + 1;
    }
    // The last record has no header after it that would close it, so its line count is checked
    // here.
    if (!close_record()) return false;
    bytes::put_s32le(file_, CountHeader::count, records_);
    return true;
  }

 private:
  // Returns false so that callers can refuse and return in one statement. The bytes gathered so
  // far are dropped, so a refused text leaves no partial file behind.
  bool refuse(size_t line, size_t column, std::string what) {
    refusal_ = {line, column, std::move(what)};
    file_.clear();
    return false;
  }

  std::string record_name(int64_t record) const {
    char name[24];
    std::snprintf(name, sizeof name, "#%03lld", static_cast<long long>(record));
    return name;
  }

  bool take_line(std::string_view line, size_t number) {
    // Looked at before anything else, so a line of text that starts with # can be given only in
    // its escaped form.
    if (line.starts_with('#')) return take_header(line, number);
    // Even an empty line counts as text here and is refused ahead of the first header.
    if (records_ == 0) {
      return refuse(number, 1, "text before the first record: the texts begin with the line #000");
    }
    // While the record length is still open the limit is 16, so a first record is refused at its
    // 17th line without waiting for its end.
    const size_t limit = lines_ != 0 ? lines_ : TextRecord::lines;
    if (lines_in_record_ == limit) {
      return refuse(number, 1,
                    record_name(records_ - 1) + " has more than " + std::to_string(limit) +
                        " lines (a line that begins with # is written \\x23)");
    }
    ++lines_in_record_;
    return take_text(line, number);
  }

  // The record before is closed first, so a wrong number of lines there is reported ahead of any
  // fault in this header. Numbers are compared by value: #7 and #0007 both open record 7.
  bool take_header(std::string_view line, size_t number) {
    if (!close_record()) return false;
    const std::string expected = record_name(records_);
    size_t digits = 1;
    int64_t value = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') {
      // Stops growing once past the 32-bit range, so no run of digits can overflow the 64-bit
      // value. The number reached then still differs from any record count, and the line is
      // refused as out of order.
      if (value <= INT32_MAX) value = value * 10 + (line[digits] - '0');
      ++digits;
    }
    // Either no digit follows the #, or something other than a digit comes after the number. For
    // "#12 a" digits is 3, and the refusal points at column 4, the blank.
    if (digits == 1 || digits < line.size()) {
      return refuse(number, column_of(line, digits),
                    "a record begins with a line of # and its number alone (" + expected + " here)");
    }
    if (value != records_) {
      return refuse(number, 1,
                    "record " + std::string(line) + " out of order: " + expected + " comes here");
    }
    // Tested before the increment, which would otherwise overflow the signed count.
    if (records_ == INT32_MAX) return refuse(number, 1, "more records than a TEXT.DTA can count");
    ++records_;
    header_line_ = number;
    lines_in_record_ = 0;
    return true;
  }

  // The end of the record under way: it has its lines.
  bool close_record() {
    if (records_ == 0) return true;
    // The first record decides between 4 and 16 lines for the whole text. When the caller gave a
    // length, this branch is skipped and the first record is held to that length like the others.
    if (lines_ == 0) {
      if (lines_in_record_ == OldTextRecord::lines || lines_in_record_ == TextRecord::lines) {
        lines_ = lines_in_record_;
        return true;
      }
      // Reported at the record's header line: the missing or surplus lines are noticed only at the
      // next header or at the end of the text.
      return refuse(header_line_, 1,
                    record_name(records_ - 1) + " has " + std::to_string(lines_in_record_) +
                        " lines: a record has 4 or 16");
    }
    if (lines_in_record_ == lines_) return true;
    return refuse(header_line_, 1,
                  record_name(records_ - 1) + " has " + std::to_string(lines_in_record_) + " lines, not " +
                      std::to_string(lines_));
  }

  // The column of byte `at` of a line: characters before it, from 1 (the
  // first line's byte order mark not counted).
  static size_t column_of(std::string_view line, size_t at) {
    size_t column = 1;
    for (size_t i = 0; i < at && i < line.size(); ++i) {
      if ((static_cast<uint8_t>(line[i]) & 0xC0) != 0x80) ++column;
    }
    return column;
  }

  // Turns one line of the text into 61 stored bytes. The line is built in plain form, with blanks
  // up to byte 59 and a zero at byte 60, and scrambled only once it is complete; a refusal on the
  // way adds nothing to the file.
  bool take_text(std::string_view line, size_t number) {
    const PcCharacters& pc = pc_characters();
    std::array<uint8_t, TextLine::size> plain;
    std::fill(plain.begin(), plain.end(), static_cast<uint8_t>(BLANK));
    plain[TextLine::text_size] = 0;
    size_t used = 0;
    size_t at = 0;
    size_t column = 1;
    while (at < line.size()) {
      const CodePoint c = decode_utf8(line, at);
      if (c.length == 0) return refuse(number, column, "not UTF-8");
      uint8_t byte;
      size_t length = c.length;
      if (c.value == '\\') {
        // The zero stands for a backslash that ends the line; it matches no kind of escape and
        // leads to the refusal below.
        const char kind = at + 1 < line.size() ? line[at + 1] : '\0';
        if (kind == '\\') {
          byte = '\\';
          length = 2;
        } else if ((kind == 'x' || kind == 'z') && at + 3 < line.size() && hex_digit(line[at + 2]) >= 0 &&
                   hex_digit(line[at + 3]) >= 0) {
          // The byte is taken as written, past the control character and code page tests: \x41
          // gives 4 << 4 | 1 = 0x41, and \x00 puts a zero inside the text.
          byte = static_cast<uint8_t>(hex_digit(line[at + 2]) << 4 | hex_digit(line[at + 3]));
          length = 4;
          if (kind == 'z') {
            if (at + length != line.size()) {
              return refuse(number, column, "\\z and its two hex digits come only at the end of a line");
            }
            plain[TextLine::text_size] = byte;
            // Leaves before the length test below, so a line with all 60 characters in use can
            // still carry its end byte.
            break;
          }
        } else {
          return refuse(number, column, "a malformed escape: \\\\, \\xHH or \\zHH (HH two hex digits)");
        }
      } else if (c.value < 0x20 || c.value == 0x7F) {
        char what[80];
        std::snprintf(what, sizeof what, "a control character (%s): the byte is written \\x%02X",
                      code_point_name(c.value).c_str(), static_cast<unsigned>(c.value));
        return refuse(number, column, what);
      } else if (c.value < 0x80) {
        byte = static_cast<uint8_t>(c.value);
      } else {
        // The same table that export writes from, so a character it wrote as itself finds its own
        // byte again.
        const auto found = pc.byte_of.find(c.value);
        if (found == pc.byte_of.end()) {
          return refuse(number, column, "the character " + code_point_name(c.value) + " is not in code page 437");
        }
        byte = found->second;
      }
      // Tested before the byte is stored, so `used` never passes 60 and the end byte cannot be
      // overwritten by text. Blanks typed beyond the 60th place are refused as well.
      if (used == TextLine::text_size) {
        return refuse(number, column, "the line is longer than 60 characters");
      }
      plain[used++] = byte;
      at += length;
      ++column;
    }
    // Covers all 61 bytes, the end byte included, which is what lets read_stored_texts find the
    // xor byte again.
    xor_buffer(plain, xor_byte_);
    file_.insert(file_.end(), plain.begin(), plain.end());
    return true;
  }

  uint8_t xor_byte_;
  size_t lines_;
  std::vector<uint8_t>& file_;
  ImportRefusal& refusal_;
  int32_t records_ = 0;
  size_t lines_in_record_ = 0;
  size_t header_line_ = 0;
};

}  // namespace

// The file's size alone tells the two layouts apart: two records take 4 + 488 = 492 bytes with 4
// lines, or 4 + 1952 = 1956 with 16. Any other size is refused, with the sizes expected in
// `problem`.
bool read_stored_texts(std::span<const uint8_t> file, StoredTexts& texts, std::string& problem) {
  texts = {};
  const auto size = static_cast<int64_t>(file.size());
  if (file.size() < CountHeader::size) {
    problem = "has " + std::to_string(size) + " bytes, fewer than its record count's 4";
    return false;
  }
  const int32_t count = bytes::get_s32le(file, CountHeader::count);
  // Worked out in 64 bits, since a large count times 976 does not fit in 32.
  const int64_t four = file_size_for(count, OldTextRecord::size, CountHeader::size);
  const int64_t sixteen = file_size_for(count, TextRecord::size, CountHeader::size);
  char text[160];
  if (count <= 0) {
    // Succeeds with no records and no xor byte, as there is no line to take one from. A caller
    // must look at the record count before it uses the xor byte.
    if (size == four) return true;
    std::snprintf(text, sizeof text, "has %lld bytes: expected 4 for a record count of %d",
                  static_cast<long long>(size), static_cast<int>(count));
    problem = text;
    return false;
  }
  if (size == four) {
    texts.lines = OldTextRecord::lines;
  } else if (size == sixteen) {
    texts.lines = TextRecord::lines;
  } else {
    std::snprintf(text, sizeof text,
                  "has %lld bytes: expected %lld (%d records of 4 lines) or %lld (of 16 lines)",
                  static_cast<long long>(size), static_cast<long long>(four), static_cast<int>(count),
                  static_cast<long long>(sixteen));
    problem = text;
    return false;
  }
  texts.records = count;
  // A line normally ends in a zero, and zero xor a byte is that byte, so each line's stored end
  // byte is a vote for the xor byte. Going by the majority keeps a few lines with another end from
  // spoiling the result.
  std::array<int64_t, 256> votes{};
  std::array<size_t, 256> first{};
  const size_t lines = static_cast<size_t>(count) * texts.lines;
  for (size_t i = 0; i < lines; ++i) {
    const uint8_t end = file[CountHeader::size + i * TextLine::size + TextLine::text_size];
    if (votes[end]++ == 0) first[end] = i;
  }
  size_t best = 0;
  for (size_t b = 1; b < votes.size(); ++b) {
    // With equal votes the value that appears earlier in the file wins, not the smaller one.
    if (votes[b] > votes[best] || (votes[b] == votes[best] && votes[b] > 0 && first[b] < first[best])) best = b;
  }
  texts.xor_byte = static_cast<uint8_t>(best);
  return true;
}

// Scrambles a line of zeros, so that its last byte comes out as the xor byte itself, the same
// relation the votes in read_stored_texts rely on.
uint8_t kit_text_xor_byte() {
  std::array<uint8_t, TextLine::size> line{};
  scramble_buffer(line, static_cast<int16_t>(TextLine::size));
  return line[TextLine::text_size];
}

// Both outputs are emptied before the file is examined, so after a failure they hold nothing from
// an earlier call.
bool export_texts(std::span<const uint8_t> file, std::string& text, std::vector<LineDisagreement>& disagreements,
                  std::string& problem) {
  text.clear();
  disagreements.clear();
  StoredTexts texts;
  if (!read_stored_texts(file, texts, problem)) return false;
  std::array<uint8_t, TextLine::size> plain;
  size_t at = CountHeader::size;
  char header[24];
  for (int32_t record = 0; record < texts.records; ++record) {
    std::snprintf(header, sizeof header, "#%03d\n", static_cast<int>(record));
    text += header;
    for (size_t line = 0; line < texts.lines; ++line) {
      std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), TextLine::size, plain.begin());
      at += TextLine::size;
      // The xor byte is present here: this loop runs only when there are records, and then
      // read_stored_texts has set it.
      xor_buffer(plain, *texts.xor_byte);
      // The line's end byte differs from the majority. The line is reported and still exported,
      // and put_line keeps the odd byte as \zHH.
      if (plain[TextLine::text_size] != 0) disagreements.push_back({record, line, plain[TextLine::text_size]});
      put_line(text, plain);
      text += '\n';
    }
  }
  return true;
}

// The caller chooses the xor byte, since the text does not carry one. On a refusal `file` is left
// empty and `refusal` gives the line, column and reason.
bool import_texts(std::string_view text, uint8_t xor_byte, size_t lines, std::vector<uint8_t>& file,
                  ImportRefusal& refusal) {
  return TextReader(xor_byte, lines, file, refusal).read(text);
}

}  // namespace adventure
