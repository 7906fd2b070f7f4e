#pragma once
// The report sink: the JSON file of a report export, written through an 8 KiB buffer, flushed and closed.
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::store {

// Creates the file (it must not exist yet) and writes the report as one compact line; on a failure the
// partial file is removed. Errors are the system's texts with the path.
grundlage::Result<void> write_report_root(const records::ReportDocument& doc, const std::string& path);

}  // namespace studie::store
