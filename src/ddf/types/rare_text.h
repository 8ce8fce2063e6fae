// RareText: a text field for texts that records seldom hold.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

struct TypesRun;

// A text that is often empty, held out of line in one allocation of its own
// size: an empty one takes one pointer in the record instead of a whole
// std::string, a given one that pointer and its bytes. Used for texts that
// few entries give in records that are many: the state labels of the damage
// records (two in every thing, one in every attack), the things a thing or
// an attack names, a thing's pickup message, a line type's effect things and
// failed message.
class RareText {
 public:
  RareText() = default;
  RareText(const RareText& other) { Assign(other.view()); }
  RareText(RareText&&) noexcept = default;
  RareText& operator=(const RareText& other) {
    if (this != &other) Assign(other.view());
    return *this;
  }
  RareText& operator=(RareText&&) noexcept = default;
  ~RareText() = default;

  RareText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  RareText& operator=(const char* text) { return *this = std::string_view(text); }
  RareText& operator=(const std::string& text) { return *this = std::string_view(text); }

  bool empty() const { return !text_; }
  const char* c_str() const { return text_ ? text_.get() : ""; }
  std::string_view view() const { return text_ ? std::string_view(text_.get()) : std::string_view(); }
  friend bool operator==(const RareText& a, std::string_view b) { return a.view() == b; }

 private:
  // Texts hold no NUL (they come from C strings), so the terminator gives
  // the length.
  void Assign(std::string_view text) {
    if (text.empty()) {
      text_.reset();
      return;
    }
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.data(), text.size());
    copy[text.size()] = '\0';
    text_ = std::move(copy);
  }

  std::unique_ptr<char[]> text_;  // never an empty text
};

// Value parser: stores the value text.
void DDF_ParseRareText(TypesRun& run, const char* value, RareText& destination);
