/*
 * Turns a Journal into lines of text and back, and does the same for the one-line decision that
 * names a commit. JournalText writes and ReadJournal reads the same fields in the same order, so a
 * change to one needs the matching change to the other. Reading goes through NextLine, which
 * yields only lines that end in a line feed, and then a LineReader per line, which hands out the
 * fields one by one. Any mismatch gives up the whole text, so a caller never gets a partly filled
 * Journal.
 */
#include "output/journal.h"

#include <charconv>
#include <cstddef>

// One record per line, fields separated by one space:
//   kiln-journal 1
//   id ID
//   member K of N
//   dir DEVICE INODE PRIVATE-NAME        (N lines)
//   file NEW-INODE NEW-SIZE EARLIER INODE MODE TARGET TEMP ASIDE
//   end
// Numbers are decimal (the mode octal), EARLIER is 0 or 1, names are
// escaped (%XX for every byte but letters, digits and ".-_"). The last
// line, "end", tells a whole journal from one cut short.

namespace {

constexpr std::string_view kFirstLine = "kiln-journal 1";
constexpr std::string_view kDecisionPrefix = "kiln-commit ";

bool IsPlainNameByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_';
}

// Escaping keeps spaces and line feeds out of names, which lets the reader split on them: "a b"
// becomes "a%20b", and a '%' itself becomes "%25".
void AppendName(std::string& out, std::string_view name) {
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : name) {
    if (IsPlainNameByte(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
}

void AppendNumber(std::string& out, std::uint64_t value, int base = 10) {
  // Room enough for any 64-bit value: at most 20 digits in decimal and 22 in octal.
  char digits[24];
  const auto made = std::to_chars(digits, digits + sizeof digits, value, base);
  out.append(digits, made.ptr);
}

// Reads the fields of one line in order; any mismatch fails the whole text.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : rest_(line) {}

  bool Word(std::string_view expected) { return Next() == expected; }
  bool Number(std::uint64_t* value, int base = 10) {
    const std::string_view field = Next();
    if (field.empty()) return false;
    const auto got = std::from_chars(field.data(), field.data() + field.size(), *value, base);
    // The end check refuses a number with something after it, such as "12x"; a value too large for
    // 64 bits fails through `ec`.
    return got.ec == std::errc() && got.ptr == field.data() + field.size();
  }
  bool Name(std::string* name) {
    const std::string_view field = Next();
    if (field.empty()) return false;
    name->clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(field[i]);
      if (IsPlainNameByte(c)) {
        *name += static_cast<char>(c);
        continue;
      }
      std::uint64_t byte = 0;
      // A '%' needs two more characters, so a field ending in "%4" is refused.
      if (c != '%' || field.size() - i < 3) return false;
      const auto got = std::from_chars(field.data() + i + 1, field.data() + i + 3, byte, 16);
      // Both characters must be hex digits: "%4g" would parse as 4 but stop one character early.
      if (got.ec != std::errc() || got.ptr != field.data() + i + 3) return false;
      *name += static_cast<char>(byte);
      i += 2;
    }
    return true;
  }
  bool AtEnd() const { return done_; }

 private:
  std::string_view Next() {
    // The byte is neither empty, a digit, a plain name byte nor '%', so Number and Name fail on it
    // as Word does.
    if (done_) return "\x01";  // matches nothing: too few fields
    const std::size_t space = rest_.find(' ');
    const std::string_view field = rest_.substr(0, space);
    // Only a field with no space after it ends the line, so a trailing space leaves AtEnd false
    // and the line is refused.
    if (space == std::string_view::npos) {
      done_ = true;
    } else {
      rest_.remove_prefix(space + 1);
    }
    return field;
  }

  std::string_view rest_;
  bool done_ = false;
};

// Splits off the next line of `text` (without its line feed); false when
// no whole line is left.
bool NextLine(std::string_view& text, std::string_view* line) {
  const std::size_t end = text.find('\n');
  // A last piece without its line feed counts as cut short, even if it reads "end".
  if (end == std::string_view::npos) return false;
  *line = text.substr(0, end);
  text.remove_prefix(end + 1);
  return true;
}

}  // namespace

std::string JournalText(const Journal& journal) {
  std::string out(kFirstLine);
  out += "\nid ";
  AppendName(out, journal.id);
  out += "\nmember ";
  AppendNumber(out, journal.member);
  out += " of ";
  AppendNumber(out, journal.members.size());
  out += '\n';
  for (const Journal::Member& m : journal.members) {
    out += "dir ";
    AppendNumber(out, m.device);
    out += ' ';
    AppendNumber(out, m.inode);
    out += ' ';
    AppendName(out, m.private_name);
    out += '\n';
  }
  for (const Journal::File& f : journal.files) {
    out += "file ";
    AppendNumber(out, f.new_inode);
    out += ' ';
    AppendNumber(out, f.new_size);
    out += f.had_earlier ? " 1 " : " 0 ";
    AppendNumber(out, f.earlier_inode);
    out += ' ';
    // Octal without a leading zero: mode 0100644 is written as "100644".
    AppendNumber(out, f.earlier_mode, 8);
    for (const std::string* name : {&f.target, &f.temp, &f.aside}) {
      out += ' ';
      AppendName(out, *name);
    }
    out += '\n';
  }
  out += "end\n";
  return out;
}

std::optional<Journal> ReadJournal(std::string_view text) {
  Journal journal;
  std::string_view line;
  if (!NextLine(text, &line) || line != kFirstLine) return std::nullopt;
  if (!NextLine(text, &line)) return std::nullopt;
  LineReader id(line);
  if (!id.Word("id") || !id.Name(&journal.id) || !id.AtEnd()) return std::nullopt;
  if (!NextLine(text, &line)) return std::nullopt;
  LineReader member(line);
  std::uint64_t index = 0, count = 0;
  // The count is bounded before it drives the loop below, and `member` is sure to index `members`.
  if (!member.Word("member") || !member.Number(&index) || !member.Word("of") || !member.Number(&count) ||
      !member.AtEnd() || count == 0 || index >= count || count > 64)
    return std::nullopt;
  journal.member = static_cast<std::size_t>(index);
  for (std::uint64_t i = 0; i < count; ++i) {
    Journal::Member m;
    if (!NextLine(text, &line)) return std::nullopt;
    LineReader dir(line);
    if (!dir.Word("dir") || !dir.Number(&m.device) || !dir.Number(&m.inode) || !dir.Name(&m.private_name) ||
        !dir.AtEnd())
      return std::nullopt;
    journal.members.push_back(std::move(m));
  }
  // Zero files is valid; running out of lines before "end" is not.
  for (;;) {
    if (!NextLine(text, &line)) return std::nullopt;
    if (line == "end") break;
    Journal::File f;
    LineReader file(line);
    std::uint64_t earlier = 0, mode = 0;
    if (!file.Word("file") || !file.Number(&f.new_inode) || !file.Number(&f.new_size) || !file.Number(&earlier) ||
        earlier > 1 ||
        !file.Number(&f.earlier_inode) || !file.Number(&mode, 8) || mode > 0177777 || !file.Name(&f.target) ||
        !file.Name(&f.temp) || !file.Name(&f.aside) || !file.AtEnd())
      return std::nullopt;
    f.had_earlier = earlier == 1;
    f.earlier_mode = static_cast<std::uint32_t>(mode);
    journal.files.push_back(std::move(f));
  }
  // Nothing may follow the "end" line.
  if (!text.empty()) return std::nullopt;
  return journal;
}

std::string DecisionText(const std::string& id) {
  std::string out(kDecisionPrefix);
  AppendName(out, id);
  out += '\n';
  return out;
}

// The whole text must match, line feed included, so a decision cut short or one for another id
// does not count.
bool IsDecision(std::string_view text, const std::string& id) { return text == DecisionText(id); }
