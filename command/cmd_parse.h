// Command lines taken apart as DOS's interpreter does: the stages of a
// pipe, the redirections of each stage, the command word and the words
// after it.
#pragma once
#include <cstddef>

#include "command/command_state.h"

constexpr int kMaxStages = 16;
constexpr int kMaxWords = 64;  // a line of 127 characters holds at most 64 words

struct Word {
  char text[kLineMax + 1];
  bool quoted;  // it held quotes (taken out of text)
};

struct Stage {
  char text[kLineMax + 1];     // the command without its redirections
  char in[kLineMax + 1];       // "<" file, "" when none
  char out[kLineMax + 1];      // ">" or ">>" file, "" when none
  bool append;
};

struct Pipeline {
  int count;
  Stage stages[kMaxStages];
};

enum ParseResult : int {
  PARSE_OK = 0,
  PARSE_REDIRECT = 2,   // "<" or ">" without a file name
  PARSE_EMPTY = 3,      // a "|" with no command on one side
  PARSE_TOO_MANY = 4,   // more stages than fit
};

// Splits a command line at "|" and takes out each stage's "<", ">" and
// ">>"; quotes are characters like any other.
ParseResult parse_pipeline(const char* line, Pipeline* out);

// The command word of a stage: `name` gets it upper-cased (at most
// name_size-1 characters), *rest points behind it. For an internal
// command the word is only its letters (so "CD.." is CD with ".." and
// "DIR/W" is DIR with "/W"): internal_name tells whether those letters
// name one; a drive change ("A:") is the whole word.
void split_command(const char* text, char* name, size_t name_size, const char** rest,
                   bool (*internal_name)(const char*));

// The words of an internal command's parameters: separated by blanks,
// tabs, commas, semicolons and equals signs, each "/" starting a switch of
// its own; a quote is a character like any. Returns the count (at most max).
int split_params(const char* text, Word* words, int max);
// The words of a host program's arguments, split from the tail as a DOS C
// runtime splits it: separated by blanks and tabs, quotes grouping and
// removed.
int split_args(const char* text, Word* words, int max);

// Whether a word is a switch ("/X").
bool is_switch(const Word& w, char letter);

// Leading and trailing blanks and tabs removed, into out.
void trim_copy(const char* text, char* out, size_t out_size);
