// The account store's content: skipped keys, the signed-out entry, strict expiry and the array lengths.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/konto/records.hpp"

namespace {
using grundlage::testing::outcome;
using grundlage::testing::Row;
using namespace ortval::konto;

// Used both as a piece of input and as expected output, so it has to be in the exact form the
// writer produces. It must stay above the table, whose initialisers build longer strings from it;
// strings in one source file are constructed in the order of their definitions.
const std::string kTokens = R"({"access":"a","refresh":"r","id":"i","expires":0,"scope":"openid email"})";
// The signed-out form with tokens written as null. An object that leaves the key out must give
// this same text.
const std::string kSignedOut =
    R"({"client":"c","sub":"s","email":"e@x.de","generation":"0f8fad5b-d9cb-469f-a165-70867728950e","tokens":null})";

// Unknown keys are skipped here together with their nested values, unlike in the camera records,
// which refuse them. Leaving out tokens works only in the object form; an array of four is an
// error. The generation is taken as plain text, so "g" passes. Expiry must be a non-negative
// integer: 1.5 is refused at column 16 and -1 at column 15, each the last character of the number.
const Row rows[] = {
    {"records_empty", outcome<Records>, R"({"accounts":[]})", R"({"accounts":[]})"},
    {"records_missing", outcome<Records>, "{}", "missing field `accounts` at line 1 column 2"},
    {"records_extra_skipped",
     outcome<Records>,
     R"({"format":{"v":[2]},"accounts":[]})",
     R"({"accounts":[]})"},
    {"records_array", outcome<Records>, "[[]]", R"({"accounts":[]})"},
    {"records_empty_array",
     outcome<Records>,
     "[]",
     "invalid length 0, expected struct Records with 1 element at line 1 column 2"},
    {"records_trailing", outcome<Records>, R"({"accounts":[]} x)", "trailing characters at line 1 column 17"},
    {"identity_without_tokens",
     outcome<Identity>,
     R"({"client":"c","sub":"s","email":"e@x.de","generation":"0f8fad5b-d9cb-469f-a165-70867728950e"})",
     kSignedOut},
    {"identity_tokens_null", outcome<Identity>, kSignedOut, kSignedOut},
    {"identity_without_generation",
     outcome<Identity>,
     R"({"client":"c","sub":"s","email":"e"})",
     "missing field `generation` at line 1 column 36"},
    {"identity_array_four",
     outcome<Identity>,
     R"(["c","s","e","g"])",
     "invalid length 4, expected struct Identity with 5 elements at line 1 column 17"},
    {"identity_array_five",
     outcome<Identity>,
     R"(["c","s","e","g",)" + kTokens + "]",
     R"({"client":"c","sub":"s","email":"e","generation":"g","tokens":)" + kTokens + "}"},
    {"tokens_extra_dropped",
     outcome<Tokens>,
     R"({"access":"a","token_type":"Bearer","refresh":"r","id":"i","expires":0,"scope":"openid email"})",
     kTokens},
    {"tokens_expires_fraction",
     outcome<Tokens>,
     R"(["a","r","i",1.5,""])",
     "invalid type: floating point `1.5`, expected u64 at line 1 column 16"},
    {"tokens_expires_negative",
     outcome<Tokens>,
     R"(["a","r","i",-1,""])",
     "invalid value: integer `-1`, expected u64 at line 1 column 15"},
    {"tokens_text",
     outcome<Tokens>,
     R"("a")",
     "invalid type: string \"a\", expected struct Tokens at line 1 column 3"},
};
ORTVAL_RECORD_ROWS(AccountRows, rows);

}  // namespace
