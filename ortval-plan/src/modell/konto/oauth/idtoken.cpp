/*
 * Checks the ID token of a sign-in, first its RS256 signature and then its claims.
 * verify_id_token_signature takes the key set that fetch_signing_keys loaded, picks the key by
 * kid, verifies with OpenSSL and only then decodes the payload for check_id_token_claims. A failed
 * check gives the same general text whichever one it was. No state is kept between calls, and the
 * claim check gets the time as a number.
 */
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <memory>

#include "ortval-plan/src/modell/konto/oauth/oauth.hpp"

namespace ortval::konto {
namespace {

namespace json = grundlage::json;
using grundlage::fail;

grundlage::Message invalid() {
  return {std::string(invalid_sign_in_text)};
}

const json::Value* member(const json::Value& object, std::string_view name) {
  const auto* obj = object.get<json::Object>();
  if (!obj) return nullptr;
  auto it = obj->find(name);
  return it == obj->end() ? nullptr : &it->second;
}

// A null pointer, as member gives for an absent name, and a value that is not text both count as
// no match.
bool is_text(const json::Value* v, std::string_view expected) {
  const std::string* s = v ? v->get<std::string>() : nullptr;
  return s && *s == expected;
}

// A JSON integer >= 0; a negative or fractional number is none.
std::optional<std::uint64_t> whole(const json::Value* v) {
  if (!v) return std::nullopt;
  if (const auto* u = v->get<std::uint64_t>()) return *u;
  return std::nullopt;
}

// These deleters let rs256_valid return early at any step without freeing the OpenSSL handles by
// hand.
struct BnFree {
  void operator()(BIGNUM* b) const { BN_free(b); }
};
struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CtxFree {
  void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
struct MdFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BldFree {
  void operator()(OSSL_PARAM_BLD* b) const { OSSL_PARAM_BLD_free(b); }
};
struct ParamFree {
  void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
};

// RSASSA-PKCS1-v1_5 with SHA-256 under the key (n, e); the modulus 2048 … 8192 bits long.
bool rs256_valid(std::string_view n_bytes, std::string_view e_bytes, std::string_view data,
                 std::string_view sig) {
  // BN_bin2bn reads big-endian bytes, the order in which a JSON Web Key holds n and e.
  std::unique_ptr<BIGNUM, BnFree> n(BN_bin2bn(
      reinterpret_cast<const unsigned char*>(n_bytes.data()), static_cast<int>(n_bytes.size()), nullptr));
  std::unique_ptr<BIGNUM, BnFree> e(BN_bin2bn(
      reinterpret_cast<const unsigned char*>(e_bytes.data()), static_cast<int>(e_bytes.size()), nullptr));
  if (!n || !e || BN_num_bits(n.get()) < 2048 || BN_num_bits(n.get()) > 8192 || BN_is_zero(e.get()))
    return false;
  // The builder refers to n and e until OSSL_PARAM_BLD_to_param has run, so both numbers must
  // outlive that call.
  std::unique_ptr<OSSL_PARAM_BLD, BldFree> bld(OSSL_PARAM_BLD_new());
  if (!bld || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) ||
      !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get()))
    return false;
  std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(bld.get()));
  std::unique_ptr<EVP_PKEY_CTX, CtxFree> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  EVP_PKEY* raw = nullptr;
  if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0 ||
      EVP_PKEY_fromdata(ctx.get(), &raw, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0)
    return false;
  // From here on key owns what EVP_PKEY_fromdata created.
  std::unique_ptr<EVP_PKEY, PkeyFree> key(raw);
  std::unique_ptr<EVP_MD_CTX, MdFree> md(EVP_MD_CTX_new());
  // No padding is set; for an RSA key OpenSSL then uses PKCS #1 v1.5, which is what RS256 means.
  if (!md || EVP_DigestVerifyInit(md.get(), nullptr, EVP_sha256(), nullptr, key.get()) <= 0) return false;
  // The call gives 1 for a match, 0 for a mismatch and may give a negative number on errors, so
  // anything but 1 must count as invalid.
  return EVP_DigestVerify(md.get(),
                          reinterpret_cast<const unsigned char*>(sig.data()),
                          sig.size(),
                          reinterpret_cast<const unsigned char*>(data.data()),
                          data.size()) == 1;
}

}  // namespace

// The address comes from the discovery document, whose reader has already held it against the
// sign-in host. Keys are loaded anew on each call, so a key change at the service needs no
// handling here.
grundlage::Result<json::Value> fetch_signing_keys() {
  auto address = fetch_auth_discovery("jwks_uri");
  if (!address) return std::unexpected(address.error());
  auto answer = new_account_agent(18).get(*address);
  if (!answer) return fail(std::string(unreachable_text));
  return read_account_answer(*answer);
}

// use and alg are optional in a JSON Web Key: absent they pass, present they must fit. The first
// match wins. The result points into keys and is valid only as long as that array.
const json::Value* find_signing_key(const json::Array& keys, std::string_view kid) {
  for (const json::Value& key : keys) {
    if (!key.get<json::Object>()) continue;
    const json::Value* use = member(key, "use");
    const json::Value* alg = member(key, "alg");
    if (is_text(member(key, "kid"), kid) && is_text(member(key, "kty"), "RSA") &&
        (!use || is_text(use, "sig")) && (!alg || is_text(alg, "RS256")))
      return &key;
  }
  return nullptr;
}

grundlage::Result<VerifiedIdentity> verify_id_token_signature(std::string_view token,
                                                              const std::string& client_id,
                                                              const std::string& nonce,
                                                              const json::Value& key_set) {
  // At least two dots are needed. With three, as in a.b.c.d, the middle part becomes b.c, and
  // base64url_decode refuses the dot in it.
  const std::size_t first = token.find('.');
  const std::size_t last = token.rfind('.');
  if (first == std::string_view::npos || first == last) return std::unexpected(invalid());
  const std::string_view header_part = token.substr(0, first);
  const std::string_view payload_part = token.substr(first + 1, last - first - 1);
  const std::string_view signature_part = token.substr(last + 1);
  auto header_text = base64url_decode(header_part);
  if (!header_text) return std::unexpected(invalid());
  auto header = json::parse_value(*header_text);
  if (!header || !header->get<json::Object>()) return std::unexpected(invalid());
  auto alg = required_text_field(*header, "alg");
  // The algorithm is fixed here, not chosen by the token, so a header naming none or HS256 ends
  // the check. crit lists extensions a reader must understand; as none are handled, its presence
  // alone refuses the token.
  if (!alg || *alg != "RS256" || member(*header, "crit")) return std::unexpected(invalid());
  auto kid = required_text_field(*header, "kid");
  if (!kid) return std::unexpected(invalid());
  const json::Value* keys = member(key_set, "keys");
  const auto* key_list = keys ? keys->get<json::Array>() : nullptr;
  if (!key_list) return std::unexpected(invalid());
  const json::Value* key = find_signing_key(*key_list, *kid);
  if (!key) return std::unexpected(invalid());
  auto n_text = required_text_field(*key, "n");
  auto e_text = required_text_field(*key, "e");
  if (!n_text || !e_text) return std::unexpected(invalid());
  auto n = base64url_decode(*n_text);
  auto e = base64url_decode(*e_text);
  auto signature = base64url_decode(signature_part);
  if (!n || !e || !signature) return std::unexpected(invalid());
  // The signature covers the encoded text up to the last dot exactly as it was sent, so the
  // decoded JSON cannot be used here.
  if (!rs256_valid(*n, *e, token.substr(0, last), *signature)) return std::unexpected(invalid());
  // The payload is parsed only after the signature has held.
  auto payload_text = base64url_decode(payload_part);
  if (!payload_text) return std::unexpected(invalid());
  auto claims = json::parse_value(*payload_text);
  wipe(*payload_text);
  if (!claims) return std::unexpected(invalid());
  return check_id_token_claims(*claims, client_id, nonce, unix_now());
}

grundlage::Result<VerifiedIdentity> check_id_token_claims(const json::Value& claims,
                                                          const std::string& client_id,
                                                          const std::string& nonce, std::uint64_t now) {
  if (!claims.get<json::Object>()) return std::unexpected(invalid());
  const json::Value* aud = member(claims, "aud");
  const json::Value* azp = member(claims, "azp");
  if (!aud) return std::unexpected(invalid());
  // aud may be one text or a list. A list must contain the client id, and with more than one entry
  // azp must name it too: ["a","b"] passes for client a only if azp is a.
  if (const auto* list = aud->get<json::Array>()) {
    bool found = false;
    for (const json::Value& a : *list) found = found || is_text(&a, client_id);
    if (list->empty() || !found || (list->size() > 1 && !is_text(azp, client_id)))
      return std::unexpected(invalid());
  } else if (!is_text(aud, client_id)) {
    return std::unexpected(invalid());
  }
  auto iss = required_text_field(claims, "iss");
  // An exact comparison: a trailing slash on one side alone is a mismatch.
  if (!iss || *iss != account_endpoints().sign_in_base) return std::unexpected(invalid());
  auto claimed_nonce = required_text_field(claims, "nonce");
  if (!claimed_nonce || *claimed_nonce != nonce) return std::unexpected(invalid());
  // azp is optional, but once present it must fit even when aud is a single text.
  if (azp && !is_text(azp, client_id)) return std::unexpected(invalid());
  auto exp = whole(member(claims, "exp"));
  // The expiry gets no leeway: with exp 1000 the token is refused from second 1000 on.
  if (!exp || now >= *exp) return std::unexpected(invalid());
  // The start times get 30 seconds for clocks that differ: at now 1000, an nbf of 1030 passes and
  // 1031 does not. The clamp keeps the sum from wrapping to a small number.
  const std::uint64_t skewed = now > UINT64_MAX - 30 ? UINT64_MAX : now + 30;
  for (std::string_view name : {"nbf", "iat"})
    if (auto t = whole(member(claims, name)); t && *t > skewed) return std::unexpected(invalid());
  auto sub = required_text_field(claims, "sub");
  if (!sub) return std::unexpected(invalid());
  std::optional<std::string> email;
  // A missing or unusable email does not fail the sign-in; the identity then simply has none.
  if (auto e = required_text_field(claims, "email")) email = std::move(*e);
  return VerifiedIdentity{std::move(*sub), keep_verified_email(std::move(email), claims)};
}

// Only an explicit false in email_verified drops the address; without the flag, or with one that
// is not a boolean, it is kept.
std::optional<std::string> keep_verified_email(std::optional<std::string> email, const json::Value& claims) {
  if (!email || email->size() > 320) return std::nullopt;
  const json::Value* verified = member(claims, "email_verified");
  if (verified && verified->get<bool>() && !*verified->get<bool>()) return std::nullopt;
  return email;
}

}  // namespace ortval::konto
