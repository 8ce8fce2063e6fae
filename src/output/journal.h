// The journal of a commit: what a later run needs to finish or undo a
// commit that a killed run (or a power loss) left halfway. Every private
// directory of the commit holds one, listing its own files; the first
// directory (the leader) also holds the decision, a file of its own that
// exists only between the moment every journal is on the disk and the end
// of the commit. This file is the text of both, with no file-system calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The names inside a private directory.
inline constexpr char kJournalName[] = "journal";
inline constexpr char kDecisionName[] = "commit";

struct Journal {
  // An output directory of the commit, and its private directory there.
  struct Member {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string private_name;
    bool operator==(const Member&) const = default;
  };
  // One file of this directory: the target's name, the temporary's name in
  // the private directory ("new-..."; the earlier file moved aside goes to
  // "old-..."), the inode and size of the new file, and the inode and mode
  // of the earlier file (none when the target did not exist).
  struct File {
    std::string target;
    std::string temp;
    std::string aside;
    std::uint64_t new_inode = 0;
    std::uint64_t new_size = 0;
    bool had_earlier = false;
    std::uint64_t earlier_inode = 0;
    std::uint32_t earlier_mode = 0;
    bool operator==(const File&) const = default;
  };

  std::string id;             // the commit's own random name
  std::size_t member = 0;     // which of `members` this directory is; 0 is the leader
  std::vector<Member> members;
  std::vector<File> files;    // this directory's
  bool operator==(const Journal&) const = default;
};

// The journal's text.
std::string JournalText(const Journal& journal);
// The journal in `text`; none when the text is not a whole journal (one cut
// short by a power loss, or anything else).
std::optional<Journal> ReadJournal(std::string_view text);

// The decision's text for the commit `id`, and whether `text` is it.
std::string DecisionText(const std::string& id);
bool IsDecision(std::string_view text, const std::string& id);
