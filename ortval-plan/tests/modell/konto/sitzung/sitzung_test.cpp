// The account protocol's rules: status table, answer reading, token answers, scope, catalogue, discovery,
// required texts, identifiers and base64url.
#include <gtest/gtest.h>

#include <string>

#include "ortval-plan/src/modell/konto/sitzung/sitzung.hpp"

namespace {

using namespace ortval::konto;
namespace json = grundlage::json;

// Takes the value without checking the result, so only well-formed JSON may be passed. Broken JSON
// is tested through read_account_answer instead.
json::Value parse(const std::string& text) {
  return *json::parse_value(text);
}

// Folds a result into one line, either the error text or access, refresh, id, expiry and scope in
// this order. An empty scope therefore shows as a closing bar.
std::string outcome_text(const grundlage::Result<Tokens>& r) {
  if (!r) return r.error().text;
  return r->access + "|" + r->refresh + "|" + r->id + "|" + std::to_string(r->expires) + "|" + r->scope;
}

TEST(AccountStatus, EachStatusHasItsSentence) {
  // Only 200 counts as success, and value_or turns its missing message into the empty text. Even
  // 201 is an error and, like 503, falls to the general sentence with its number.
  const std::pair<long, const char*> rows[] = {
      {200, ""},
      {201, "OpenAI meldet HTTP 201. Der Auftrag wurde nicht übernommen."},
      {400, "Anfrage abgelehnt. Bitte Modellliste aktualisieren oder erneut anmelden."},
      {404, "Anfrage abgelehnt. Bitte Modellliste aktualisieren oder erneut anmelden."},
      {401, "Sitzung abgelaufen. Melde dich erneut bei ChatGPT an."},
      {403, "Für dieses Konto fehlt eine Freigabe. Prüfe Modell, Arbeitsbereich und Plannutzung."},
      {429, "Nutzungslimit erreicht. In ChatGPT die Nutzung prüfen oder lokal weiterarbeiten."},
      {503, "OpenAI meldet HTTP 503. Der Auftrag wurde nicht übernommen."},
  };
  for (const auto& [status, text] : rows)
    EXPECT_EQ(account_status_message(status).value_or(""), text) << status;
}

TEST(AccountAnswer, SizeStatusAndJsonAreCheckedAndTheBodyIsWiped) {
  HttpAnswer exact;
  exact.status = 200;
  // Two quotes and max - 2 letters give a valid JSON text of exactly the permitted size, so the
  // limit itself is still accepted.
  exact.body = "\"" + std::string(max_account_answer - 2, 'a') + "\"";
  EXPECT_TRUE(read_account_answer(exact).has_value());
  // The reader takes the caller's answer by reference and empties its body, so nothing may rely on
  // the body after the call.
  EXPECT_TRUE(exact.body.empty());
  HttpAnswer big;
  big.status = 200;
  // One byte too many. Blanks alone are not valid JSON either, so the message also proves that the
  // size is checked before parsing.
  big.body = std::string(max_account_answer + 1, ' ');
  EXPECT_EQ(read_account_answer(big).error().text, "Antwort zu groß.");
  HttpAnswer broken;
  broken.status = 200;
  broken.body = "{\"a\":";
  EXPECT_EQ(read_account_answer(broken).error().text, "OpenAI hat unlesbare Daten geliefert.");
  HttpAnswer cut;
  cut.status = 200;
  cut.body = "{}";
  // Status and body look complete here; the failed read must still win, because a cut-off answer
  // can happen to be valid JSON.
  cut.read_failed = true;
  EXPECT_EQ(read_account_answer(cut).error().text, "Verbindung beim Empfang unterbrochen.");
  HttpAnswer refused;
  refused.status = 401;
  // The body is readable, but the status decides and its sentence is returned.
  refused.body = "{}";
  EXPECT_EQ(read_account_answer(refused).error().text,
            "Sitzung abgelaufen. Melde dich erneut bei ChatGPT an.");
}

TEST(AccountTokens, TokenAnswersBecomeRecords) {
  // Every field is recognisable as old, so the expected text shows where each value came from. The
  // refresh row whose answer brings the ID token "new" still ends with old-id.
  const Tokens previous{"old-a", "old-r", "old-id", 5, "old scope"};
  const std::uint64_t now = 1700000000;
  // The expiry is now plus expires_in: 1700000000 + 3600 = 1700003600. The largest 64-bit number
  // would overflow this sum and is refused. The rows with a bad duration also lack tokens, so the
  // duration is checked first.
  struct Row {
    const char* answer;
    bool refresh;
    const char* expected;
  } rows[] = {
      {R"({"token_type":"BeArEr","expires_in":3600,"access_token":"a","refresh_token":"r","id_token":"i","scope":"s"})",
       false,
       "a|r|i|1700003600|s"},
      {R"({"token_type":"mac","expires_in":3600,"access_token":"a","refresh_token":"r","id_token":"i"})",
       false,
       "Anmeldeart nicht unterstützt."},
      {R"({"expires_in":3600,"access_token":"a","refresh_token":"r","id_token":"i"})",
       false,
       "Die Anmeldebestätigung ist ungültig. Bitte neu anmelden."},
      {R"({"token_type":"bearer","expires_in":0,"access_token":"a"})", false, "Ungültige Sitzungsdauer."},
      {R"({"token_type":"bearer","expires_in":-5,"access_token":"a"})", false, "Ungültige Sitzungsdauer."},
      {R"({"token_type":"bearer","expires_in":3600.5,"access_token":"a"})",
       false,
       "Ungültige Sitzungsdauer."},
      {R"({"token_type":"bearer","expires_in":"3600","access_token":"a"})",
       false,
       "Ungültige Sitzungsdauer."},
      {R"({"token_type":"bearer","expires_in":18446744073709551615,"access_token":"a"})",
       false,
       "Ungültige Sitzungsdauer."},
      {R"({"token_type":"bearer","expires_in":60,"access_token":"a","id_token":"i"})",
       false,
       "Anmeldedaten unvollständig."},
      {R"({"token_type":"bearer","expires_in":60,"access_token":"a","refresh_token":null,"id_token":"i"})",
       true,
       "Die Anmeldebestätigung ist ungültig. Bitte neu anmelden."},
      {R"({"token_type":"bearer","expires_in":60,"access_token":"a","refresh_token":"r"})",
       false,
       "Die Anmeldebestätigung ist ungültig. Bitte neu anmelden."},
      // A refresh keeps the refresh token, the ID token and the scope it is not given.
      {R"({"token_type":"bearer","expires_in":60,"access_token":"a","id_token":"new"})",
       true,
       "a|old-r|old-id|1700000060|old scope"},
      {R"({"token_type":"bearer","expires_in":60,"access_token":"a","scope":5})",
       true,
       "a|old-r|old-id|1700000060|"},
      {R"({"token_type":"bearer","expires_in":60,"access_token":" a\t"})",
       true,
       "Die Anmeldebestätigung ist ungültig. Bitte neu anmelden."},
  };
  // A null pointer stands for a first sign-in, where the refresh and ID tokens must be in the
  // answer. With a previous record, missing ones are taken over, but a refresh_token that is
  // present as null is refused, and a scope that is not text becomes empty.
  for (const Row& row : rows)
    EXPECT_EQ(outcome_text(build_account_tokens(parse(row.answer), row.refresh ? &previous : nullptr, now)),
              row.expected)
        << row.answer;
}

TEST(AccountScope, OnlyTheWholeWordAllowsPlanUse) {
  EXPECT_TRUE(scope_allows_plan_use("openid chatgpt.tokens.use.direct"));
  // Tabs and line feeds separate words just as blanks do.
  EXPECT_TRUE(scope_allows_plan_use("\tchatgpt.tokens.use.direct\n"));
  EXPECT_FALSE(scope_allows_plan_use("chatgpt.tokens.use.directx"));
  EXPECT_FALSE(scope_allows_plan_use(""));
}

TEST(AccountModels, CatalogueFilter) {
  // A slug of 161 characters drops the whole entry, whereas an unusable display name, blank or 200
  // characters long, is only replaced by the slug.
  const std::string long_slug(161, 's');
  const std::string long_name(200, 'n');
  auto models = read_account_models(parse(R"({"models":[
      {"slug":"a","visibility":"list","display_name":"Modell A"},
      {"slug":"hidden","visibility":"hide"},
      {"slug":"a","visibility":"list","display_name":"zweites A"},
      {"slug":")" + long_slug + R"(","visibility":"list"},
      {"slug":"b","visibility":"list","display_name":"   "},
      {"slug":"c","visibility":"list","display_name":")" +
                                          long_name + R"("},
      {"slug":"d","visibility":"list","display_name":" D "}]})"));
  ASSERT_TRUE(models.has_value());
  // The order of the answer is kept, the first of two equal slugs wins, and the blanks around " D
  // " are not trimmed.
  EXPECT_EQ(*models, (std::vector<AccountModel>{{"a", "Modell A"}, {"b", "b"}, {"c", "c"}, {"d", " D "}}));
  // The visibility is compared with exact case. A catalogue left empty by the filter is an error
  // and not an empty list.
  EXPECT_EQ(read_account_models(parse(R"({"models":[{"slug":"x","visibility":"List"}]})")).error().text,
            "Kein freigegebenes Modell im gewählten Konto.");
  // A missing models member gets its own text, distinct from a catalogue in which nothing is
  // released.
  EXPECT_EQ(read_account_models(parse(R"({"data":[]})")).error().text,
            "Für dieses Konto ist kein ChatGPT-Modellkatalog verfügbar.");
}

TEST(AccountDiscovery, AddressesMustStayOnTheSignInHost) {
  const AccountEndpoints endpoints{"https://anmeldung.example", "https://api.example/v1", ""};
  const std::pair<const char*, const char*> rows[] = {
      {"https://anmeldung.example/jwks.json", "https://anmeldung.example/jwks.json"},
      {"https://andere.example/jwks.json", "Unbekannter OpenAI-Anmeldedienst."},
      {"https://anmeldung.example:8443/jwks.json", "Unbekannter OpenAI-Anmeldedienst."},
      {"https://anmeldung.example/jwks.json?x=1", "Unbekannter OpenAI-Anmeldedienst."},
      {"https://anmeldung.example/jwks.json#k", "Unbekannter OpenAI-Anmeldedienst."},
      {"https://nutzer@anmeldung.example/jwks.json", "Unbekannter OpenAI-Anmeldedienst."},
      {"http://anmeldung.example/jwks.json", "Unbekannter OpenAI-Anmeldedienst."},
  };
  for (const auto& [address, expected] : rows) {
    // The issuer is correct in each row, so the address alone decides. Another host, a port, a
    // query, a fragment, a user part or plain http is each enough for a refusal.
    json::Object doc{{"issuer", "https://anmeldung.example"}, {"jwks_uri", address}};
    auto r = read_discovery_member(json::Value(doc), "jwks_uri", endpoints);
    EXPECT_EQ(r ? *r : r.error().text, expected) << address;
  }
  // The issuer must match to the character; a trailing slash is enough to refuse an otherwise good
  // address.
  json::Object wrong_issuer{{"issuer", "https://anmeldung.example/"},
                            {"jwks_uri", "https://anmeldung.example/k"}};
  EXPECT_EQ(read_discovery_member(json::Value(wrong_issuer), "jwks_uri", endpoints).error().text,
            "Unbekannter OpenAI-Anmeldedienst.");
  // An address of the wrong type counts as missing, not as foreign, hence the other message.
  json::Object missing{{"issuer", "https://anmeldung.example"}, {"jwks_uri", 5}};
  EXPECT_EQ(read_discovery_member(json::Value(missing), "jwks_uri", endpoints).error().text,
            "OpenAI-Anmeldedaten sind unvollständig.");
}

TEST(AccountTexts, RequiredTextsUuidsAndBase64url) {
  const std::string invalid = "Die Anmeldebestätigung ist ungültig. Bitte neu anmelden.";
  // Leading blanks are kept as they are, but a text of blanks only is refused. So are control
  // characters, including U+0085 beyond ASCII, and a text one character over 65536.
  const std::pair<json::Value, std::string> rows[] = {
      {json::Value("  x"), "  x"},
      {json::Value("   "), invalid},
      {json::Value("a\tb"), invalid},
      {json::Value("a\u0085b"), invalid},
      {json::Value(std::string(65537, 'x')), invalid},
      {json::Value(5), invalid},
  };
  for (const auto& [value, expected] : rows) {
    auto r = required_text_field(json::Value(json::Object{{"f", value}}), "f");
    EXPECT_EQ(r ? *r : r.error().text, expected);
  }
  EXPECT_EQ(required_text_field(json::Value(json::Object{}), "f").error().text, invalid);

  // The ids are random, so several rounds are needed to make a wrong variant digit likely to show.
  for (int i = 0; i < 16; ++i) {
    const std::string id = *new_urn_uuid();
    // The prefix urn:uuid: has 9 characters and the UUID 36. The version digit at place 14 of the
    // UUID is thus at 23, and the variant digit at place 19 is at 28.
    ASSERT_EQ(id.size(), 45u);
    EXPECT_EQ(id[23], '4');
    EXPECT_NE(std::string("89ab").find(id[28]), std::string::npos);
  }

  // The 16 bits split into 62, 63 and, filled up with two zero bits, 60, which are "-", "_" and
  // "8". The pair thus covers both characters that differ from plain base64.
  EXPECT_EQ(base64url_encode("\xfb\xff"), "-_8");
  EXPECT_EQ(base64url_decode("-_8").value_or("?"), "\xfb\xff");
  EXPECT_FALSE(base64url_decode("-_8=").has_value());
  EXPECT_FALSE(base64url_decode("-_9").has_value());  // non-zero trailing bits
  // Five characters leave one over after a group of four, and its six bits cannot make a byte.
  EXPECT_FALSE(base64url_decode("abcde").has_value());
  // Form encoding differs from plain percent encoding: a blank becomes plus, the asterisk stays,
  // the tilde is escaped, and an empty value keeps its equals sign.
  EXPECT_EQ(form_body({{"a b", "x/y*~"}, {"c", ""}}), "a+b=x%2Fy*%7E&c=");
}

}  // namespace
