#pragma once
// An RSA signing key of the tests: its public key as a JWK and compact RS256 tokens signed with it.
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <string>

#include "Grundlage/json/value.hpp"
#include "ortval-plan/src/modell/konto/sitzung/sitzung.hpp"

namespace ortval::testing {

struct JwtSigner {
  explicit JwtSigner(unsigned bits) : key(EVP_RSA_gen(bits)) {}
  ~JwtSigner() { EVP_PKEY_free(key); }
  JwtSigner(const JwtSigner&) = delete;
  JwtSigner& operator=(const JwtSigner&) = delete;
  std::string part(const char* name) const {
    BIGNUM* bn = nullptr;
    EVP_PKEY_get_bn_param(key, name, &bn);
    std::string bytes(static_cast<std::size_t>(BN_num_bytes(bn)), '\0');
    BN_bn2bin(bn, reinterpret_cast<unsigned char*>(bytes.data()));
    BN_free(bn);
    return konto::base64url_encode(bytes);
  }
  grundlage::json::Value jwk(const std::string& kid) const {
    return grundlage::json::Value(
        grundlage::json::Object{{"kid", kid}, {"kty", "RSA"}, {"n", part("n")}, {"e", part("e")}});
  }
  std::string token(const std::string& header, const std::string& claims) const {
    const std::string data = konto::base64url_encode(header) + "." + konto::base64url_encode(claims);
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    EVP_DigestSignInit(md, nullptr, EVP_sha256(), nullptr, key);
    std::size_t len = 0;
    EVP_DigestSign(md, nullptr, &len, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    std::string sig(len, '\0');
    EVP_DigestSign(md,
                   reinterpret_cast<unsigned char*>(sig.data()),
                   &len,
                   reinterpret_cast<const unsigned char*>(data.data()),
                   data.size());
    EVP_MD_CTX_free(md);
    return data + "." + konto::base64url_encode(sig.substr(0, len));
  }
  EVP_PKEY* key;
};

}  // namespace ortval::testing
