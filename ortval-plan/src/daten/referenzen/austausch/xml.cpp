/*
 * Parses a whole XML text with expat and returns its single top-level element as a tree.
 * read_xml_document first refuses input by size and content, then expat drives on_start, on_end
 * and on_text, which share one Builder through the user data pointer. Open elements wait on the
 * Builder's stack, and a closing tag moves the finished element into its parent. A handler that
 * refuses input records its message and stops the parser; that message then takes precedence over
 * expat's own error.
 */
#include "ortval-plan/src/daten/referenzen/austausch/xml.hpp"

#include <expat.h>

#include <memory>

#include "Grundlage/text/utf8.hpp"
#include "Grundlage/text/xml.hpp"

namespace ortval::referenzen {
namespace {

using grundlage::fail;

constexpr std::size_t max_name = 512;
constexpr std::size_t max_attributes = 80;
constexpr std::size_t max_value = 8192;
constexpr std::size_t max_text_run = 131072;
constexpr std::size_t max_elements = 30000;
// Compared with a stack that also holds the document level, so 48 nested elements pass and the
// 49th is refused.
constexpr std::size_t max_stack = 48;
constexpr char separator = '\x1F';

// Expat joins namespace URI and local name with the separator: "urn:a", 0x1F, "Topic" gives
// "Topic". A name outside any namespace has no separator and is kept whole. U+001F is not a legal
// XML character, so it cannot be part of a name.
std::string local_name(const char* qualified) {
  std::string_view q = qualified;
  auto cut = q.rfind(separator);
  return std::string(cut == std::string_view::npos ? q : q.substr(cut + 1));
}

struct Builder {
  XML_Parser parser{};
  std::vector<XmlElement> stack;  // stack[0] is the document level
  std::size_t count{};
  // Bytes of character data since the last tag. Expat may deliver one stretch of text in several
  // calls, so a limit per call would not bound it.
  std::size_t text_run{};
  std::string error;  // our own refusal, set before the parser is stopped

  // Keeps the first message, because expat may still report the end of an empty element after a
  // stop, and on_end could then refuse again.
  void stop(std::string message) {
    if (error.empty()) error = std::move(message);
    XML_StopParser(parser, XML_FALSE);
  }
};

void on_start(void* data, const XML_Char* name, const XML_Char** attrs) {
  auto* b = static_cast<Builder*>(data);
  b->text_run = 0;
  if (++b->count > max_elements || b->stack.size() > max_stack)
    return b->stop("XML-Struktur zu umfangreich.");
  XmlElement e;
  e.name = local_name(name);
  // A namespaced name may hold 512 bytes of URI, the separator and 512 bytes of local name, 1025
  // in all.
  if (std::string_view(name).size() > max_name * 2 + 1 || e.name.size() > max_name)
    return b->stop("XML ist ungültig.");
  std::size_t n = 0;
  // Names and values alternate up to a null pointer. Attributes that differ only in namespace
  // share a key here, and the later value replaces the earlier one.
  for (const XML_Char** a = attrs; *a; a += 2) {
    if (++n > max_attributes) return b->stop("XML ist ungültig.");
    std::string key = local_name(a[0]);
    std::string_view value = a[1];
    if (key.size() > max_name || value.size() > max_value) return b->stop("XML ist ungültig.");
    e.attributes[key] = std::string(value);
  }
  b->stack.push_back(std::move(e));
}

void on_end(void* data, const XML_Char*) {
  auto* b = static_cast<Builder*>(data);
  b->text_run = 0;
  if (b->stack.empty()) return b->stop("Ungültiges XML-Ende.");
  if (b->stack.size() == 1) return b->stop("Fehlerhafte Verschachtelung.");
  XmlElement e = std::move(b->stack.back());
  b->stack.pop_back();
  b->stack.back().children.push_back(std::move(e));
}

void on_text(void* data, const XML_Char* s, int len) {
  auto* b = static_cast<Builder*>(data);
  b->text_run += static_cast<std::size_t>(len);
  if (b->text_run > max_text_run) return b->stop("XML ist ungültig.");
  if (b->stack.size() > 1) b->stack.back().text.append(s, static_cast<std::size_t>(len));
}

// Length of a Unicode white-space character at `at`, 0 when there is none.
std::size_t space_at(std::string_view s, std::size_t at) {
  auto b = static_cast<unsigned char>(s[at]);
  if (b == ' ' || (b >= 0x09 && b <= 0x0D)) return 1;
  auto is = [&](std::string_view seq) { return s.substr(at, seq.size()) == seq; };
  if (is("\xC2\x85") || is("\xC2\xA0")) return 2;
  if (is("\xE1\x9A\x80") || is("\xE2\x80\xA8") || is("\xE2\x80\xA9") || is("\xE2\x80\xAF") ||
      is("\xE2\x81\x9F") || is("\xE3\x80\x80"))
    return 3;
  if (s.size() >= at + 3 && b == 0xE2 && static_cast<unsigned char>(s[at + 1]) == 0x80 &&
      static_cast<unsigned char>(s[at + 2]) >= 0x80 && static_cast<unsigned char>(s[at + 2]) <= 0x8A)
    return 3;
  return 0;
}

}  // namespace

std::string trim_unicode_space(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size()) {
    std::size_t n = space_at(s, b);
    if (!n) break;
    b += n;
  }
  std::size_t e = s.size();
  while (e > b) {
    // Step back over one character and test it.
    std::size_t c = e - 1;
    while (c > b && (static_cast<unsigned char>(s[c]) & 0xC0) == 0x80) --c;
    std::size_t n = space_at(s, c);
    if (n == 0 || c + n != e) break;
    e = c;
  }
  return std::string(s.substr(b, e - b));
}

grundlage::Result<XmlElement> read_xml_document(std::string_view bytes) {
  // This bound also keeps the cast of the length to int below in range.
  if (bytes.size() > max_xml_bytes) return fail(std::string(xml_size_refusal));
  if (!grundlage::text::valid_utf8(bytes)) return fail("UTF-8-XML erforderlich.");
  // A plain byte search, so these strings are refused even inside a comment or a CDATA section.
  if (bytes.find("<!DOCTYPE") != std::string_view::npos || bytes.find("<!ENTITY") != std::string_view::npos ||
      bytes.find('\0') != std::string_view::npos)
    return fail("XML-Deklarationen für externe Inhalte nicht unterstützt.");

  std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
      XML_ParserCreateNS("UTF-8", separator), &XML_ParserFree);
  if (!parser) return fail("XML ist ungültig.");
  Builder b;
  b.parser = parser.get();
  b.stack.emplace_back();
  XML_SetUserData(parser.get(), &b);
  XML_SetElementHandler(parser.get(), on_start, on_end);
  XML_SetCharacterDataHandler(parser.get(), on_text);
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  auto status = XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
  if (!b.error.empty()) return fail(b.error);
  if (status != XML_STATUS_OK) {
    // A second top-level element is the document's ambiguity, not a syntax fault.
    if (XML_GetErrorCode(parser.get()) == XML_ERROR_JUNK_AFTER_DOC_ELEMENT) {
      // For "<a/><b/>" the index is 4, where "<b" shows a second element. For "<a/>x" the byte
      // there is no "<", so the general message follows.
      auto at = static_cast<std::size_t>(XML_GetCurrentByteIndex(parser.get()));
      if (at + 1 < bytes.size() && bytes[at] == '<' && bytes[at + 1] != '?' && bytes[at + 1] != '!')
        return fail("Eindeutiges XML-Dokument erforderlich.");
    }
    return fail("XML ist ungültig.");
  }
  if (b.stack.size() != 1 || b.stack[0].children.size() != 1)
    return fail("Eindeutiges XML-Dokument erforderlich.");
  return std::move(b.stack[0].children.front());
}

// The pointer leads into element.children and holds only while the element lives and its children
// stay unchanged.
grundlage::Result<const XmlElement*> xml_child(const XmlElement& element, std::string_view name) {
  for (const auto& c : element.children)
    if (c.name == name) return &c;
  return fail("XML-Element " + std::string(name) + " fehlt.");
}

std::string xml_attribute(const XmlElement& element, std::string_view name) {
  auto it = element.attributes.find(std::string(name));
  return it == element.attributes.end() ? std::string() : it->second;
}

std::string escape_xml_markup(std::string_view text) {
  return grundlage::text::escape_xml_text(text, true);
}

}  // namespace ortval::referenzen
