// The odd files' folder: made and removed in full, with a SIGALRM alarm that turns an open that
// blocks on one of them into a failure of the test program.
#include "tests/support/odd_files.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const unsigned kAlarmSeconds = 10;

// Runs as a signal handler, so it keeps to write and _exit, which POSIX allows there; fprintf or
// exit could deadlock on a lock that the interrupted code holds.
void FailBlocked(int) {
  const char text[] = "odd files: blocked in an open of a path that is no regular file\n";
  // The - 1 leaves out the terminating null.
  const ssize_t written = write(STDERR_FILENO, text, sizeof text - 1);
  (void)written;
  _exit(1);
}

// False after writing what failed and why.
bool Failed(const char* step) {
  fprintf(stderr, "odd files: %s: %s\n", step, strerror(errno));
  return false;
}

bool WriteRegularFile(const std::string& path, const char* content) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = fputs(content, file) >= 0;
  // fclose stands first so that the file is closed even after a failed fputs; it also reports
  // errors of the buffered write.
  return fclose(file) == 0 && written;
}

bool BindSocket(const std::string& path, int* socketDescriptor) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // A path that fills sun_path exactly is refused too: copy adds no null, so the terminator has to
  // come from the zeroed rest of the array.
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return false;
  }
  path.copy(address.sun_path, path.size());
  *socketDescriptor = socket(AF_UNIX, SOCK_STREAM, 0);
  // The descriptor is already in the caller's hands when bind fails, so RemoveOddFiles can close
  // it.
  return *socketDescriptor >= 0 &&
         bind(*socketDescriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

}  // namespace

std::string OddPath(const OddFiles& files, const char* name) { return files.folder + "/" + name; }

bool MakeOddFiles(const char* content, OddFiles* files) {
  char pattern[] = "/tmp/velmora-odd-XXXXXX";
  if (!mkdtemp(pattern)) return Failed("mkdtemp");
  // Stored at once, so that RemoveOddFiles can clear up after a later step fails.
  files->folder = pattern;
  if (!WriteRegularFile(OddPath(*files, kOddRegularName), content)) return Failed("regular file");
  // The target is the bare name, which resolves within the link's own folder.
  if (symlink(kOddRegularName, OddPath(*files, kOddLinkName).c_str()) != 0) {
    return Failed("symlink");
  }
  if (mkfifo(OddPath(*files, kOddFifoName).c_str(), 0600) != 0) return Failed("mkfifo");
  if (mkdir(OddPath(*files, kOddFolderName).c_str(), 0700) != 0) return Failed("mkdir");
  if (!BindSocket(OddPath(*files, kOddSocketName), &files->socket)) return Failed("socket");
  // The handler goes in before the alarm is set; SIGALRM's default action would end the program
  // without the message.
  signal(SIGALRM, FailBlocked);
  alarm(kAlarmSeconds);
  return true;
}

void RemoveOddFiles(OddFiles* files) {
  alarm(0);
  if (files->socket >= 0) close(files->socket);
  files->socket = -1;
  if (files->folder.empty()) return;
  for (const char* name : {kOddRegularName, kOddLinkName, kOddFifoName, kOddSocketName}) {
    // Results are ignored, since a half-made folder lacks some of these. The link itself is
    // removed, not its target.
    remove(OddPath(*files, name).c_str());
  }
  rmdir(OddPath(*files, kOddFolderName).c_str());
  rmdir(files->folder.c_str());
  files->folder.clear();
}
