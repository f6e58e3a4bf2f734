// Reading the user's documents for the tests: the key tables of the guide
// VELK.DOC and of the man page velk.1, and the keys and command letters
// that an F1 help text names.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

// One entry of a key table: the keys it names and what it says of them.
struct KeyEntry {
  std::set<std::string> keys;
  std::string text;
};
// Key tables by the title of their section.
using KeyTables = std::map<std::string, std::vector<KeyEntry>>;

// The guide: a section starts at a numbered heading ("5.2  On a file");
// an entry is a line indented by two blanks, its keys (separated by ", ")
// up to the first two blanks, its text after them and on the more deeply
// indented lines that follow.
KeyTables guide_key_tables(const std::string& guide);
// The man page: a section starts at .SH or .SS; an entry is a .TP whose tag
// line lists its keys, its text the lines up to the next paragraph macro.
KeyTables man_key_tables(const std::string& page);

// A command letter and the command word the help text gives it ("" for the
// abbreviations of the prompt line).
struct HelpLetter {
  char letter;
  std::string word;
};
struct HelpNames {
  std::set<std::string> keys;  // canonical names: F7, PgUp, Shift-Tab, Enter
  std::vector<HelpLetter> letters;
};
// What a help table (null-terminated) names; with prompt_line its first
// entry is a prompt line of short command names (the list's tables).
HelpNames help_names(const char* const* table, bool prompt_line = true);

// What the tables of the given sections lack of the names: one line per
// key or letter not documented (an empty result when nothing is missing).
std::vector<std::string> missing_names(const HelpNames& names, const KeyTables& tables,
                                       const std::vector<std::string>& sections);

std::string read_doc(const std::string& name);  // a file of docs/
