// The licence as it is published: LICENSE at the top of the source and the
// package's copyright file docs/copyright, in Debian's machine-readable
// form, must grant the same MIT (Expat) terms for every file under the same
// copyright line, and the README must say so.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "doc_text.h"

namespace {

// One paragraph of the copyright file: its fields in order, each a name and
// its value (the first line, then the continuation lines joined by "\n",
// with their one leading blank removed and a lone "." standing for an
// empty line).
struct Field {
  std::string name, value;
};
using Paragraph = std::vector<Field>;

std::vector<Paragraph> paragraphs_of(const std::string& text, std::string& error) {
  std::vector<Paragraph> out;
  Paragraph cur;
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    if (line.find_first_not_of(" \t") == std::string::npos) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
      continue;
    }
    if (line[0] == ' ' || line[0] == '\t') {
      if (cur.empty()) {
        error = "line " + std::to_string(n) + " continues no field";
        return {};
      }
      std::string more = line.substr(1);
      cur.back().value += "\n" + (more == "." ? std::string() : more);
      continue;
    }
    size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) {
      error = "line " + std::to_string(n) + " is no field: " + line;
      return {};
    }
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    cur.push_back({line.substr(0, colon), value});
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

const Field* field(const Paragraph& p, const std::string& name) {
  for (const Field& f : p)
    if (f.name == name) return &f;
  return nullptr;
}

std::string first_line(const std::string& s) { return s.substr(0, s.find('\n')); }
std::string after_first_line(const std::string& s) {
  size_t nl = s.find('\n');
  return nl == std::string::npos ? std::string() : s.substr(nl + 1);
}

// A text as its paragraphs, each the words it holds: the same terms however
// the lines are broken.
std::vector<std::string> text_paragraphs(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  std::istringstream in(s);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string w;
    bool any = false;
    while (words >> w) {
      cur += (cur.empty() ? "" : " ") + w;
      any = true;
    }
    if (!any && !cur.empty()) {
      out.push_back(cur);
      cur.clear();
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

struct Licence : ::testing::Test {
  std::string copyright = read_doc("copyright");
  std::string licence = read_doc("../LICENSE");
  std::string error;
  std::vector<Paragraph> paras;

  void SetUp() override {
    ASSERT_FALSE(copyright.empty()) << "docs/copyright is missing";
    ASSERT_FALSE(licence.empty()) << "LICENSE is missing";
    paras = paragraphs_of(copyright, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GE(paras.size(), 2u);
  }
  // LICENSE: its title, its copyright line and the terms after them.
  std::string licence_copyright() const {
    std::istringstream in(licence);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("Copyright (c) ", 0) == 0) return line.substr(14);
    return "";
  }
  std::string licence_terms() const {
    size_t at = licence.find("Copyright (c) ");
    if (at == std::string::npos) return "";
    size_t nl = licence.find('\n', at);
    return nl == std::string::npos ? "" : licence.substr(nl + 1);
  }
};

TEST_F(Licence, CopyrightFileIsMachineReadable) {
  const Paragraph& header = paras[0];
  const Field* format = field(header, "Format");
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->value, "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
  const Field* name = field(header, "Upstream-Name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->value, "velk");
}

// Every Files paragraph grants Expat under LICENSE's copyright line, one of
// them covers every file, and the standalone Expat paragraph holds the very
// terms of LICENSE.
TEST_F(Licence, EveryFileIsUnderTheTermsOfLicense) {
  std::string holder = licence_copyright();
  ASSERT_FALSE(holder.empty()) << "LICENSE has no line \"Copyright (c) ...\"";
  bool all_files = false;
  int files_paragraphs = 0;
  const Field* terms = nullptr;
  for (size_t i = 1; i < paras.size(); ++i) {
    const Field* files = field(paras[i], "Files");
    const Field* lic = field(paras[i], "License");
    ASSERT_NE(lic, nullptr) << "paragraph " << i + 1 << " names no licence";
    if (files) {
      ++files_paragraphs;
      if (first_line(files->value) == "*") all_files = true;
      EXPECT_EQ(first_line(lic->value), "Expat") << "files " << files->value;
      const Field* c = field(paras[i], "Copyright");
      ASSERT_NE(c, nullptr) << "files " << files->value << " have no Copyright";
      EXPECT_EQ(c->value, holder) << "files " << files->value;
    } else if (first_line(lic->value) == "Expat") {
      EXPECT_EQ(terms, nullptr) << "the Expat terms stand twice";
      terms = lic;
    }
  }
  EXPECT_GT(files_paragraphs, 0);
  EXPECT_TRUE(all_files) << "no \"Files: *\" paragraph";
  ASSERT_NE(terms, nullptr) << "no standalone \"License: Expat\" paragraph with its terms";
  std::vector<std::string> want = text_paragraphs(licence_terms());
  ASSERT_EQ(want.size(), 3u) << "LICENSE: the grant, the condition and the disclaimer";
  EXPECT_EQ(want[0].rfind("Permission is hereby granted, free of charge,", 0), 0u);
  EXPECT_EQ(want[2].rfind("THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY", 0), 0u);
  EXPECT_EQ(text_paragraphs(after_first_line(terms->value)), want);
}

TEST_F(Licence, ReadmeNamesTheLicence) {
  std::string readme = read_doc("../README.md");
  ASSERT_FALSE(readme.empty());
  EXPECT_NE(readme.find("MIT (Expat)"), std::string::npos);
  EXPECT_NE(readme.find("`LICENSE`"), std::string::npos);
}

}  // namespace
