// The open-file dialog on Windows: the common dialog, owned by the active window, listing
// all files.
#include <windows.h>
// commdlg.h needs the types of windows.h first.
#include <commdlg.h>

#include <cstring>

#include "picture/file_chooser.h"

std::optional<std::string> choosePicturePath() {
  // 1023 bytes for the path and its terminator; the last byte always stays zero.
  char path[1024];
  std::memset(path, 0, sizeof path);
  // Everything but these four fields stays zero. The size is the record's as this build lays
  // it out (152 bytes in a 64-bit build): the dialog refuses a size it does not know, and 76,
  // the record's oldest 32-bit size, is not one on 64-bit Windows.
  OPENFILENAMEA dialog;
  std::memset(&dialog, 0, sizeof dialog);
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = GetActiveWindow();
  dialog.lpstrFile = path;
  dialog.nMaxFile = 1023;
  if (GetOpenFileNameA(&dialog) == 0) return std::nullopt;
  return std::string(path);
}
