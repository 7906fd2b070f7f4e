#pragma once
// File-system calls the store and the whole-file writer rely on: metadata without following links, exclusive
// creation, forced writes of a file and its folder, a move that never replaces, advisory locks and the free
// space of a volume. Failures carry the user text of the system error (Grundlage/messages/system_error):
// the German sentence of the usual cases with the system's own text after it.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace plattform {

struct FileInfo {
  bool directory{}, link{}, regular{};
  bool read_only{};  // no write permission bit set at all: the counterpart of a read-only attribute
  unsigned mode{};   // the permission bits (07777)
  unsigned owner{};  // the owning user's id
  unsigned group{};  // the owning group's id
  std::uint64_t size{};
  std::int64_t write_time_ns{};
  std::optional<std::int64_t> birth_time_ns;  // where the file system records it
};

// The entry itself, links not followed; the error text when the entry cannot be examined.
std::expected<FileInfo, std::string> file_info(const std::string& path);

// An open file descriptor, closed when dropped.
class OpenFile {
 public:
  OpenFile() = default;
  explicit OpenFile(int fd) : fd_(fd) {}
  OpenFile(OpenFile&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  OpenFile& operator=(OpenFile&& o) noexcept;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();
  int fd() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // The descriptor, now the caller's to close.
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now; the error text of a failing close.
  std::expected<void, std::string> close();

 private:
  int fd_ = -1;
};

// Whether a link at the last component of a path is followed (a source the user picked) or refused.
enum class LastLink { refused, followed };

// A new file for writing with `mode` less the umask; fails when any entry of that name exists (links
// included).
std::expected<OpenFile, std::string> create_exclusive(const std::string& path, unsigned mode = 0666);
// Why open_regular_file or read_regular_file failed, with the user text of it.
struct ReadFailure {
  enum class Reason {
    system,       // the open or a read failed; text is the system error's
    not_regular,  // a folder, a named pipe, a device or a socket
    too_large,    // larger than the limit when opened
    grew,         // within the limit when opened, past it while read
  } reason{};
  std::string text;
  int error{};         // the errno of a system failure, else 0
  bool opened{false};  // a system failure while reading the opened file, not at opening or examining it
};

// Reading only, a link at the last component refused unless `link` says otherwise; anything but a regular
// file (a folder, a named pipe, a device) is refused without waiting for a writer.
std::expected<OpenFile, ReadFailure> open_regular_file(const std::string& path,
                                                       LastLink link = LastLink::refused);
// The same with the failure's text only.
std::expected<OpenFile, std::string> open_for_reading(const std::string& path,
                                                      LastLink link = LastLink::refused);

// The whole content of a regular file of at most `limit` bytes: the one reader of files from outside.
// Opened like open_for_reading (a named pipe or a device is refused at once, judged on the descriptor) and
// never more than limit + 1 bytes read, so neither a special file nor a growing one holds the reader.
std::expected<std::string, ReadFailure> read_regular_file(const std::string& path, std::uint64_t limit,
                                                          LastLink link = LastLink::refused);

// Gives a file written to replace `target` the target's owner and group, so a save by another user (root
// above all) leaves the file readable to whom it belonged. Fails when the owner differs and cannot be set;
// a group that cannot be set is left as it is.
std::expected<void, std::string> keep_owner(const OpenFile& file, const FileInfo& target);

// A file that is shorter or longer at its end than when it was examined.
inline constexpr const char* text_changed_while_read = "Datei während des Lesens geändert.";

// Copies the first `size` bytes of an open file into a new unnamed memory file (closed on exec), sealed
// against writing, shrinking and growing: what is read or started from it is exactly what was copied, however
// the source changes. A source that ends before `size` bytes or goes on past them gives
// text_changed_while_read; a system failure its text.
// An `executable` copy may be started through /proc/self/fd (asked for where the system makes memory files
// non-executable by default).
enum class MemoryCopy : std::uint8_t { data, executable };
std::expected<OpenFile, std::string> sealed_memory_copy(const OpenFile& from, std::uint64_t size,
                                                        const char* name, MemoryCopy kind = MemoryCopy::data);

// Every byte, retrying short writes; then the data forced to the device.
std::expected<void, std::string> write_all(const OpenFile& file, std::string_view bytes);
std::expected<void, std::string> sync_file(const OpenFile& file);
// A new file with every byte, forced to the device. An existing entry of that name is never touched and
// gives `exists_text`; a file this call created is removed again when writing, syncing or closing fails, so
// no truncated file passes for a whole one.
std::expected<void, std::string> write_new_file(const std::string& path, std::string_view bytes,
                                                std::string_view exists_text);
// Forces the folder's entries (a created or moved name) to the device.
std::expected<void, std::string> sync_folder(const std::string& folder);

// Moves within one volume without replacing an existing target; where the file system refuses the
// no-replace rename, a hard link under the target name followed by removing the source.
std::expected<void, std::string> move_no_replace(const std::string& from, const std::string& to);
// Moves onto the target, replacing a file of that name.
std::expected<void, std::string> move_replacing(const std::string& from, const std::string& to);
// Removes a file name; a missing one is no failure.
void remove_file(const std::string& path);

// The folder part of a path ("" for a bare name), and the path's file name.
std::string parent_folder(const std::string& path);
std::string file_name(const std::string& path);

// The user's data folder: $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; none
// without either.
std::optional<std::string> user_data_folder();

// The user's documents folder as xdg-user-dir names it: XDG_DOCUMENTS_DIR of user-dirs.dirs in
// $XDG_CONFIG_HOME (else $HOME/.config) when it is "$HOME/…" or absolute, else that variable from the
// environment when absolute, else $HOME; none without a home folder.
std::optional<std::string> user_documents_folder();

// Bytes available to this user on the volume holding the path.
std::expected<std::uint64_t, std::string> free_space(const std::string& path);

// An exclusive advisory lock on a lock file (created when missing), held while the object lives. Fails at
// once when another open file description holds it.
class FileLock {
 public:
  static std::expected<FileLock, std::string> try_exclusive(const std::string& path);
  const std::string& path() const { return path_; }

 private:
  OpenFile file_;
  std::string path_;
};

// Test seam for disk-full and write-error faults: the n-th following data write (0 = the next) fails with
// the given errno; a negative n switches the fault off.
void inject_write_fault(long countdown, int error);

}  // namespace plattform
