// A fresh request of a file command.
#include "fileops/file_request.h"

#include "fileops/fileops_state.h"

FileRequest file_request(FileEntry* entry) {
  FileRequest request;
  request.entry = entry;
  request.verify = fileops.verify_default != 0;
  return request;
}
