#pragma once
// The single steps of the writer and of a new file's creation, named so that a save reads as its steps and
// each can be checked on its own. They work on an open connection inside the caller's transaction.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/store.hpp"

namespace ortval::modellkern::speicher {

// The highest revision row; an empty table is a failure.
grundlage::Result<Revision> last_revision(Connection& c);
// Appends one revision row; the number of rows changed.
grundlage::Result<std::int64_t> insert_revision(Connection& c, std::uint64_t number, std::string_view parent,
                                                std::string_view content, std::string_view digest,
                                                std::uint64_t objects, std::uint64_t written,
                                                std::uint64_t removed);
// The file's size in bytes, counting the pages the open transaction has written.
grundlage::Result<std::uint64_t> check_store_size(Connection& c);

// The folder made canonical and absolute, the file name appended: the path the move works on. A path
// without a file name, or with a zero byte, is invalid input.
grundlage::Result<std::string> absolute_wide_path(const std::string& path);
// Moves within one volume and never replaces an existing target; the error is the system's text.
grundlage::Result<void> move_into_place(const std::string& source, const std::string& target);

// The moved file is the one written when its stamp is still that of the temporary file; otherwise nothing,
// and the connection is closed.
struct ConfirmedFile {
  FileStamp stamp;
  Connection connection;
  std::int64_t data_version{};
};
std::optional<ConfirmedFile> confirm_moved_file(const std::string& target,
                                                const std::optional<FileStamp>& temporary_stamp,
                                                Connection connection);

}  // namespace ortval::modellkern::speicher
