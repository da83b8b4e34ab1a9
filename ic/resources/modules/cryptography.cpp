// Resource module cryptography.
#include "ic/resources/module.h"

namespace {

constexpr TResourceEntry kEntries[] = {
    {u"OpenSSLDescription", u"OpenSSLDescription"},
    {u"ErrorInitHash", u"ErrorInitHash"},
    {u"ErrorHashData", u"ErrorHashData"},
    {u"ErrorGetDigest", u"ErrorGetDigest"},
    {u"ErrorEncryptRSA", u"ErrorEncryptRSA"},
    {u"ErrorDecryptRSA", u"ErrorDecryptRSA"},
    {u"ErrorReadRSAKey", u"ErrorReadRSAKey"},
    {u"ErrorSignRSA", u"ErrorSignRSA"},
    {u"ErrorVerifyRSA", u"ErrorVerifyRSA"},
    {u"ErrorCertificateLoadPEM", u"ErrorCertificateLoadPEM"},
    {u"ErrorCertificateLoadPEMDetail", u"Error al leer el certificado PEM: {error}."},
    {u"ErrorCertificateLoadPEMPasswordRequired", u"ErrorCertificateLoadPEMPasswordRequired"},
    {u"ErrorCertificateLoadPEMPassword", u"ErrorCertificateLoadPEMPassword"},
    {u"ErrorCertificateLoadDER", u"ErrorCertificateLoadDER"},
    {u"ErrorCertificateLoadPKCS12", u"ErrorCertificateLoadPKCS12"},
    {u"ErrorCertificateLoadPKCS12Password", u"ErrorCertificateLoadPKCS12Password"},
    {u"ErrorCertificateLoadPKCS12PasswordRequired", u"ErrorCertificateLoadPKCS12PasswordRequired"},
    {u"ErrorCertificateLoadPKCS12Detail", u"ErrorCertificateLoadPKCS12Detail"},
    {u"ErrorPKCS12MAC", u"ErrorPKCS12MAC"},
    {u"ErrorPKCS12Safes", u"ErrorPKCS12Safes"},
    {u"ErrorPKCS12Bags", u"ErrorPKCS12Bags"},
    {u"ErrorPKCS12Key", u"ErrorPKCS12Key"},
    {u"ErrorPKCS12ShroudedKey", u"ErrorPKCS12ShroudedKey"},
    {u"ErrorPKCS12Certificate", u"ErrorPKCS12Certificate"},
    {u"ErrorPrivateKeyLoadPEM", u"ErrorPrivateKeyLoadPEM"},
    {u"ErrorPrivateKeyLoadPEMDetail", u"ErrorPrivateKeyLoadPEMDetail"},
    {u"ErrorPrivateKeyLoadPEMPasswordRequired", u"ErrorPrivateKeyLoadPEMPasswordRequired"},
    {u"ErrorPrivateKeyLoadDER", u"ErrorPrivateKeyLoadDER"},
    {u"ErrorCompress", u"ErrorCompress"},
    {u"ErrorUnCompress", u"ErrorUnCompress"},
    {u"ErrorLoadData", u"ErrorLoadData"},
    {u"ErrorSignatureLoadDER", u"ErrorSignatureLoadDER"},
    {u"ErrorSaveCertificateDER", u"ErrorSaveCertificateDER"},
    {u"ErrorSavePrivateKeyDER", u"ErrorSavePrivateKeyDER"},
    {u"ErrorCreateSignature", u"ErrorCreateSignature"},
    {u"ErrorEncrypt", u"ErrorEncrypt"},
    {u"ErrorDecrypt", u"ErrorDecrypt"},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(cryptography, kEntries)
