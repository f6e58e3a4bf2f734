/*
 * Brings two differently written documents and the help tables into comparable form, then reports
 * what the documents lack. Each parser walks its text line by line, keeping the current section
 * and a pointer to the open entry, to which later lines add their text. The help tables are
 * reduced to key names and command letters in the documents' spelling. That spelling matters,
 * because keys are compared exactly and only command words ignore case.
 */
#include "doc_text.h"

#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// "Up, Down " gives Up and Down. Only a comma followed by a blank separates, so a lone comma can
// itself be a key; empty pieces are dropped.
std::set<std::string> split_keys(const std::string& column) {
  std::set<std::string> keys;
  size_t start = 0;
  while (start <= column.size()) {
    size_t end = column.find(", ", start);
    if (end == std::string::npos) end = column.size();
    std::string key = column.substr(start, end - start);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    if (!key.empty()) keys.insert(key);
    // After the last key, end is the column's size, so start passes it and the loop ends.
    start = end + 2;
  }
  return keys;
}

std::string lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Roff text as it reads: font changes and quotes gone, escapes resolved.
std::string roff_plain(std::string s) {
  static const std::regex font(R"(\\f[BIRP])");
  // Font changes go first, so the loop below meets only the other escapes. One it does not know
  // keeps its backslash.
  s = std::regex_replace(s, font, "");
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char n = s[i + 1];
      if (n == '-') {
        out += '-';
        ++i;
        continue;
      }
      if (n == 'e') {
        out += '\\';
        ++i;
        continue;
      }
      if (n == '&') {
        ++i;
        continue;
      }
      if (n == '(' && i + 3 < s.size()) {
        out += s.substr(i + 2, 2) == "ha" ? "^" : "";
        // Together with the loop's own step this passes all four characters of an escape such as
        // \(ha. Any two-letter name but "ha" leaves nothing.
        i += 3;
        continue;
      }
    }
    if (s[i] != '"') out += s[i];
  }
  return out;
}

// A macro line's arguments: ".B Up, Down" gives "Up, Down".
std::string macro_args(const std::string& line) {
  // A text line comes back whole, while a macro without arguments gives an empty string.
  if (line.empty() || line[0] != '.') return line;
  const size_t sp = line.find(' ');
  return sp == std::string::npos ? "" : line.substr(sp + 1);
}

}  // namespace

KeyTables guide_key_tables(const std::string& guide) {
  static const std::regex heading(R"(^\d+(\.\d+)?  (\S.*)$)");
  KeyTables tables;
  std::string section;
  KeyEntry* entry = nullptr;
  for (const std::string& line : lines_of(guide)) {
    std::smatch m;
    if (std::regex_match(line, m, heading)) {
      // Group 2 is the title; group 1 is the optional ".2" of the number.
      section = m[2];
      entry = nullptr;
      continue;
    }
    const bool entry_line = line.size() > 2 && line[0] == ' ' && line[1] == ' ' && line[2] != ' ';
    if (entry_line && !section.empty()) {
      // The search starts behind the indent, which is itself two blanks. In "  F7, Up  Move" the
      // gap is at 8, so the keys are the 6 characters from 2 on.
      const size_t gap = line.find("  ", 2);
      KeyEntry e;
      e.keys = split_keys(line.substr(2, gap == std::string::npos ? std::string::npos : gap - 2));
      if (gap != std::string::npos) e.text = line.substr(gap);
      tables[section].push_back(e);
      // Adding to the vector may move its entries, so the pointer is taken anew after each
      // push_back.
      entry = &tables[section].back();
    } else if (entry && line.size() > 3 && line.compare(0, 3, "   ") == 0) {
      entry->text += " " + line;
    } else {
      // An empty line or one indented differently closes the entry, so later indented text is not
      // added to it.
      entry = nullptr;
    }
  }
  return tables;
}

KeyTables man_key_tables(const std::string& page) {
  KeyTables tables;
  std::string section;
  KeyEntry* entry = nullptr;
  // Set by .TP: the next line is then read as the tag with the keys, not as text.
  bool tag_next = false;
  for (const std::string& line : lines_of(page)) {
    if (line.rfind(".SH", 0) == 0 || line.rfind(".SS", 0) == 0) {
      section = roff_plain(macro_args(line));
      entry = nullptr;
      tag_next = false;
    } else if (line.rfind(".TP", 0) == 0) {
      tag_next = true;
      entry = nullptr;
    } else if (tag_next) {
      tag_next = false;
      KeyEntry e;
      e.keys = split_keys(roff_plain(macro_args(line)));
      tables[section].push_back(e);
      entry = &tables[section].back();
    } else if (line.rfind(".PP", 0) == 0 || line.rfind(".br", 0) == 0) {
      entry = nullptr;
    } else if (entry) {
      // Lines with other macros count as text too, by their arguments alone.
      entry->text += " " + roff_plain(macro_args(line));
    }
  }
  return tables;
}

HelpNames help_names(const char* const* table, bool prompt_line) {
  // Key names as the help texts write them, and the names the documents
  // use for them.
  static const std::regex any_case(R"(\b(shift-tab|tab|pgup|pgdn|home|esc)\b|<cr>)",
                                   std::regex::icase);
  // Case matters here because words such as "up", "down" and "end" also occur in ordinary prose.
  static const std::regex exact_case(R"(\b(F10|F[1-9]|Up|Down|End|Enter)\b)");
  // Each alternative of any_case needs an entry here in lower case, since the lookup with at()
  // throws for a name that is missing.
  static const std::map<std::string, std::string> canonical = {
      {"shift-tab", "Shift-Tab"}, {"tab", "Tab"}, {"pgup", "PgUp"}, {"pgdn", "PgDn"},
      {"home", "Home"},           {"esc", "Esc"}, {"<cr>", "Enter"}};
  // "   Copy    - Copy a file" and "   F  - Find, enter search string".
  static const std::regex word_line(R"(^\s*([A-Z][a-z]+(-1)?)\s+-)");
  static const std::regex letter_line(R"(^\s*([A-Z])\s+-\s+([A-Za-z]+))");
  static const std::regex prompt_word(R"(^[A-Z][a-z]+(-1)?$)");
  static const std::regex fkey(R"(F[0-9])");
  HelpNames names;
  for (int i = 0; table[i]; ++i) {
    const std::string line = table[i];
    for (std::sregex_iterator it(line.begin(), line.end(), any_case), end; it != end; ++it)
      names.keys.insert(canonical.at(lower(it->str())));
    for (std::sregex_iterator it(line.begin(), line.end(), exact_case), end; it != end; ++it)
      names.keys.insert(it->str());
    std::smatch m;
    if (i == 0 && prompt_line) {
      // The prompt line: the commands' short names, up to the first key.
      std::istringstream words(line);
      for (std::string w; words >> w;) {
        if (std::regex_search(w, fkey)) break;
        // "Copy" gives the letter C with an empty word, so only the letter is looked up later.
        if (std::regex_match(w, prompt_word)) names.letters.push_back({w[0], ""});
      }
    } else if (std::regex_search(line, m, letter_line)) {
      // "   F  - Find, enter search string" gives F with the word Find.
      names.letters.push_back({m.str(1)[0], m.str(2)});
    } else if (std::regex_search(line, m, word_line)) {
      // Here the letter is the word's own first one: "   Copy    - Copy a file" gives C with Copy.
      names.letters.push_back({m.str(1)[0], m.str(1)});
    }
  }
  return names;
}

std::vector<std::string> missing_names(const HelpNames& names, const KeyTables& tables,
                                       const std::vector<std::string>& sections) {
  std::vector<const KeyEntry*> entries;
  for (const std::string& s : sections) {
    auto it = tables.find(s);
    // An unknown section ends the check at once, with this as the only message.
    if (it == tables.end()) return {"no section \"" + s + "\""};
    for (const KeyEntry& e : it->second) entries.push_back(&e);
  }
  std::vector<std::string> missing;
  for (const std::string& key : names.keys) {
    bool found = false;
    for (const KeyEntry* e : entries) found = found || e->keys.count(key);
    if (!found) missing.push_back("key " + key);
  }
  for (const HelpLetter& l : names.letters) {
    // The first entry for the letter is the one that documents it here.
    const KeyEntry* doc = nullptr;
    // Entries stand in the order in which the caller lists the sections, so that order decides
    // which one counts for a letter found in several.
    for (const KeyEntry* e : entries)
      if (!doc && e->keys.count(std::string(1, l.letter))) doc = e;
    if (!doc)
      missing.push_back(std::string("letter ") + l.letter);
    else if (!l.word.empty() && lower(doc->text).find(lower(l.word)) == std::string::npos)
      missing.push_back(std::string("letter ") + l.letter + " as " + l.word);
  }
  return missing;
}

// A file that cannot be opened gives an empty string and no error, so callers have to check for
// that.
std::string read_doc(const std::string& name) {
  std::ifstream in(std::string(VELK_DOCS_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
