// Programs: found under their DOS name in the current directory or along
// the DOS PATH (.COM, .EXE, .BAT), else as a host program on the host's
// PATH; host programs run with their arguments one by one, DOS paths
// turned into host paths and DOS wildcards expanded, never through a
// shell.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

enum class ProgramKind { none, batch, host, dos_binary };

// What a command word names: a batch file (its DOS path in dos_path), a
// host program (its host path in host_path), a DOS binary the host cannot
// run, or nothing.
ProgramKind find_program(const char* word, char* dos_path, size_t dos_size,
                         std::string* host_path);

// The host arguments for a parameter text (translated and expanded).
void host_arguments(const char* text, std::vector<std::string>* args);

// Runs a host program with argv (argv[0] included) on the given host
// descriptors for standard input and output, and waits. Returns the exit
// code (0-255); *signal_end gets the signal that ended it (0 when none).
// When it cannot start, or how it ended cannot be seen: kNotStarted after
// the message. With relay, the program's
// standard output is a pipe whose bytes are handed to relay as they come
// (out_fd is then not used), until the program and everything it started
// have closed it.
constexpr int kNotStarted = -1;
int run_host_program(const std::string& path, const std::vector<std::string>& argv, int in_fd,
                     int out_fd, int* signal_end, void (*relay)(const char*, size_t) = nullptr);

// The host's own PATH and the DOS PATH, kept from the start of the run,
// and the interpreter's own folder.
void remember_host_path();
// The host PATH for finding and starting host programs: the host's own
// while the DOS PATH is as the run found it, else the DOS PATH's
// directories in host form followed by the host's directories outside
// every drive.
std::string host_search_path();
// Whether a host path is one of the DOS programs that come with the
// interpreter (FIND, MORE, SORT); they take DOS names, so their arguments
// are only split, never translated.
bool is_own_program(const std::string& host_path);
void own_program_arguments(const char* text, std::vector<std::string>* args);
