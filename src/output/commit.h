// Putting the files of an output set in place, all of them or none, so that
// a run killed at any moment (also by a power loss) loses nothing.
//
// Runs put their files in place one after the other: each holds a lock on
// a file of kiln's own in every output directory (kLockFileName), taken in
// the order of the directories' device and inode numbers. Once every
// temporary file is complete and on the disk, each private directory gets a
// journal of its files, and the first one (the leader's) the decision;
// only then is any target replaced. A later run that finds the private
// directories of a killed run finishes that commit when it was decided and
// undoes it otherwise, before anything else happens in those directories.
#pragma once

#include <string>
#include <vector>

#include "output/file_ops.h"

struct Console;
struct OutputSet;

// Puts every file of `set` in place; fatal "Unable to write output file"
// (through `console`) when one cannot be written or put in place, in which
// case every target is as it was before. What a killed run left in the
// directories is finished or undone first.
void CommitOutputSet(OutputSet& set, Console& console);

// Finishes or undoes the commits of killed runs in the output directories
// `dirs` (those that exist), and removes what they left, before the run
// writes anything: also a run that fails later leaves each directory with
// the whole set of one run. A commit whose directories are not all among
// `dirs` is left for a run that writes to all of them.
void RecoverInterruptedCommits(OutputSet& set, Console& console, const std::vector<std::string>& dirs);

// Whether the output directory `dir` holds the commit of a killed run that
// a later run would finish or undo. Changes nothing.
bool InterruptedCommitWaits(const std::string& dir, FileOps& ops);
