// Module cryptography: messages of hashing, encryption, signatures, keys and certificates.
#include "ic/resources/module.h"

namespace {

// Gives the failures of cryptographic work their Spanish texts, one row for each operation and,
// for keys and certificates, one for each file format. Loading errors come in up to three grades:
// a plain text, a Detail text that carries {error}, and texts about the password. Code that
// reports a failure picks the row by what it knows: PasswordRequired says that a password is
// needed, Password says that the one given is wrong. The DER rows have only the plain text.
constexpr TResourceEntry kEntries[] = {
    {u"OpenSSLDescription", u"Proveedor criptográfico basado en OpenSSL"},
    {u"ErrorInitHash", u"No se puede inicializar la función hash."},
    {u"ErrorHashData", u"No se puede calcular el hash de los datos."},
    {u"ErrorGetDigest", u"No se puede obtener el resumen del mensaje."},
    {u"ErrorEncryptRSA", u"No se pueden cifrar los datos con RSA."},
    {u"ErrorDecryptRSA", u"No se pueden descifrar los datos con RSA."},
    {u"ErrorReadRSAKey", u"No se puede leer la clave RSA."},
    {u"ErrorSignRSA", u"No se pueden firmar los datos con RSA."},
    {u"ErrorVerifyRSA", u"No se puede verificar la firma RSA."},
    {u"ErrorCertificateLoadPEM", u"No se puede leer el certificado PEM."},
    {u"ErrorCertificateLoadPEMDetail", u"Error al leer el certificado PEM: {error}."},
    {u"ErrorCertificateLoadPEMPasswordRequired",
     u"Se requiere una contraseña para leer el certificado PEM."},
    {u"ErrorCertificateLoadPEMPassword",
     u"No se puede leer el certificado PEM: la contraseña no es correcta."},
    {u"ErrorCertificateLoadDER", u"No se puede leer el certificado DER."},
    {u"ErrorCertificateLoadPKCS12", u"No se puede leer el certificado PKCS#12."},
    {u"ErrorCertificateLoadPKCS12Password",
     u"No se puede leer el certificado PKCS#12: la contraseña no es correcta."},
    {u"ErrorCertificateLoadPKCS12PasswordRequired",
     u"Se requiere una contraseña para leer el certificado PKCS#12."},
    {u"ErrorCertificateLoadPKCS12Detail", u"Error al leer el certificado PKCS#12: {error}"},
    {u"ErrorPKCS12MAC", u"No se puede verificar el código MAC del archivo PKCS#12."},
    {u"ErrorPKCS12Safes", u"No se pueden leer los contenedores SafeContents del archivo PKCS#12."},
    {u"ErrorPKCS12Bags", u"No se pueden leer los elementos SafeBag del archivo PKCS#12."},
    {u"ErrorPKCS12Key", u"No se puede leer la clave privada del archivo PKCS#12."},
    {u"ErrorPKCS12ShroudedKey", u"No se puede leer la clave privada cifrada del archivo PKCS#12."},
    {u"ErrorPKCS12Certificate", u"No se puede leer el certificado del archivo PKCS#12."},
    {u"ErrorPrivateKeyLoadPEM", u"No se puede leer la clave privada PEM."},
    {u"ErrorPrivateKeyLoadPEMDetail", u"Error al leer la clave privada PEM: {error}"},
    {u"ErrorPrivateKeyLoadPEMPasswordRequired",
     u"Se requiere una contraseña para leer la clave privada PEM."},
    {u"ErrorPrivateKeyLoadDER", u"No se puede leer la clave privada DER."},
    {u"ErrorCompress", u"No se pueden comprimir los datos."},
    {u"ErrorUnCompress", u"No se pueden descomprimir los datos."},
    {u"ErrorLoadData", u"No se pueden cargar los datos."},
    {u"ErrorSignatureLoadDER", u"No se puede leer la firma DER."},
    {u"ErrorSaveCertificateDER", u"No se puede guardar el certificado en formato DER."},
    {u"ErrorSavePrivateKeyDER", u"No se puede guardar la clave privada en formato DER."},
    {u"ErrorCreateSignature", u"No se puede crear la firma."},
    {u"ErrorEncrypt", u"No se pueden cifrar los datos."},
    {u"ErrorDecrypt", u"No se pueden descifrar los datos."},
};

}  // namespace

// The PKCS12 rows follow the nesting of that format: the MAC over the content, then the
// SafeContents containers, then the SafeBag items, and last the plain key, the encrypted key or
// the certificate in a bag. Keeping them apart shows how far reading got before it failed. Only
// the three Detail rows take a value. ErrorCertificateLoadPEMDetail adds a full stop after
// {error}, while the other two end with the value itself: "bad tag" gives "...PEM: bad tag." in
// the first and "...PKCS#12: bad tag" in the second.
IC_DEFINE_RESOURCE_MODULE(cryptography, kEntries)
