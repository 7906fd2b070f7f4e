#pragma once
// The working report of a study: its key values per variant, the comparison notes, the PDF with its three
// sections, and the export of JSON, CSV and PDF into a new folder.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::report {

// The name of a check topic 0 to 12.
std::string_view topic_name(std::uint64_t topic, records::Lang lang);

// The 23 key values of a variant from its current results; the three geometry rows have no topic.
std::vector<records::ReportRow> report_values(const records::Study& s, std::uint64_t variant,
                                              records::Lang lang);

// Selected minus A, for rows at the same position; hygrothermal rows only for runs on the same series.
std::optional<double> row_delta(const records::Study& s, std::uint64_t variant,
                                const records::ReportRow& selected, const records::ReportRow& a);

// A single component keeps the rows of topics 0 to 2.
void keep_component_rows(std::vector<records::ReportRow>& rows);

std::string use_case_label(records::Lang lang, std::string_view key);

// How the notes write a decimal number: with the comma the window and the printed report show, or with the
// point of the report file.
enum class Decimals : unsigned char { comma, point };

// What limits the comparison of the selected case with A, or is still open.
std::vector<std::string> compare_variants(const records::Study& s, records::Lang lang,
                                          Decimals decimals = Decimals::comma);

// The test bench's notes: those of the comparison, the selected variant's open plan questions (unless the
// comparison lists them already) and geometry gaps, and last "<sheet> · <uid>" of the project.
std::vector<std::string> check_note_lines(const records::Study& s, records::Lang lang);

// The report as PDF bytes.
grundlage::Result<std::string> write_report_pdf(const records::Study& s, bool italian);

// The checks before an export: project, plan copy, selection and stored records.
grundlage::Result<void> check_report_inputs(const records::Study& s);

// The file "<base>.<extension>" in the folder.
std::string file_in_folder(const std::string& folder, std::string_view base, std::string_view extension);

// "<base>.json", "<base>.csv" and "<base>.pdf" into the new folder `target`; nothing is overwritten and the
// folder appears only complete. A target named like a PDF file is refused before anything is written.
grundlage::Result<void> export_study_report(const records::Study& s, const std::string& target,
                                            records::Lang lang);

}  // namespace studie::report
