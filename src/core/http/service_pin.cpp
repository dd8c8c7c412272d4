/*
 * Decides which hosts need the pin and whether a server certificate carries a pinned key. For the
 * second, a small DER reader walks the certificate to its public key element, whose hash is
 * compared as text with the configured pins. Parsing errors are thrown inside the reader and end
 * as "no match", so an unreadable certificate never passes.
 */
#include "core/http/service_pin.h"

#include "core/config/service_endpoints.h"
#include "core/crypto/crypto.h"
#include "core/state/app_scope.h"
#include "core/utils/user_facing_error.h"

#include "qv_build_config.h"

namespace qv {
namespace {

constexpr int kSequenceTag = 0x30;
constexpr int kExplicitVersionTag = 0xA0;

}  // namespace

namespace detail {

// Leaves the position alone, so a caller can test for an optional field before reading it.
int DerCursor::peekTag() const {
    if (m_position >= m_bytes.size()) {
        throw StateError(QStringLiteral("DER incompleto"));
    }
    return static_cast<unsigned char>(m_bytes[m_position]);
}

DerTlv DerCursor::readTlv() {
    // Works on a local position and stores it only at the end, so a read that throws leaves the
    // cursor where it was.
    qsizetype pos = m_position;
    const qsizetype size = m_bytes.size();
    if (pos >= size) {
        throw StateError(QStringLiteral("DER incompleto"));
    }
    const int tag = static_cast<unsigned char>(m_bytes[pos++]);
    if (pos >= size) {
        throw StateError(QStringLiteral("DER sem comprimento"));
    }
    const int first = static_cast<unsigned char>(m_bytes[pos++]);
    qint64 length = 0;
    // Short form: with the high bit clear, the byte is the length itself, so 0x05 means five value
    // bytes.
    if ((first & 0x80) == 0) {
        length = first;
    } else {
        const int count = first & 0x7F;
        // Long form: the low seven bits count the length bytes that follow, so 0x82 0x01 0x0A
        // means 266. A count of zero is the indefinite form, which DER forbids; the cap of four
        // keeps the shifts below well within qint64.
        if (count == 0 || count > 4 || count > size - pos) {
            throw StateError(QStringLiteral("Comprimento DER inválido"));
        }
        for (int i = 0; i < count; ++i) {
            length = (length << 8) | static_cast<unsigned char>(m_bytes[pos++]);
        }
    }
    // Compared with the bytes left rather than by adding to the position, so a huge length cannot
    // overflow.
    if (length < 0 || length > size - pos) {
        throw StateError(QStringLiteral("Conteúdo DER inválido"));
    }
    DerTlv tlv;
    tlv.tag = tag;
    tlv.value = m_bytes.sliced(pos, static_cast<qsizetype>(length));
    m_position = pos + static_cast<qsizetype>(length);
    return tlv;
}

}  // namespace detail

std::shared_ptr<ServicePins> ServicePins::createDefault(AppScope &) {
    return std::make_shared<ServicePins>(
        ServicePins{QString::fromUtf8(build::kApiPin), QString::fromUtf8(build::kApiExtraPin)});
}

QStringList ServicePinRules::pinnedSpkiSha256List() {
    const ServicePins &configured = AppScope::root().get<ServicePins>();
    const QString builtIn = configured.builtIn;
    const QString extra = configured.extra.trimmed();
    QStringList pins{builtIn};
    // Only the extra pin is trimmed; a blank one or a repeat of the built-in pin adds no entry.
    if (!extra.isEmpty() && extra != builtIn) {
        pins.append(extra);
    }
    return pins;
}

QString ServicePinRules::fingerprintSha256Colon(const QByteArray &bytes) {
    return QString::fromLatin1(crypto::sha256(bytes).toHex(':').toUpper());
}

std::optional<QByteArray> ServicePinRules::extractSubjectPublicKeyInfoDer(const QByteArray &der) {
    try {
        detail::DerCursor outer(der);
        const detail::DerTlv certificate = outer.readTlv();
        if (certificate.tag != kSequenceTag) {
            return std::nullopt;
        }
        detail::DerCursor inCertificate(certificate.value);
        const detail::DerTlv tbs = inCertificate.readTlv();
        if (tbs.tag != kSequenceTag) {
            return std::nullopt;
        }
        detail::DerCursor fields(tbs.value);
        // The version field is optional in X.509. Skipping it when present makes the next five
        // reads line up with the fields named below.
        if (fields.peekTag() == kExplicitVersionTag) {
            fields.readTlv();
        }
        // serial number, signature algorithm, issuer, validity, subject
        for (int i = 0; i < 5; ++i) {
            fields.readTlv();
        }
        // Remembered before the read because the element's value leaves out its tag and length,
        // and the hash must cover those too.
        const qsizetype start = fields.position();
        const detail::DerTlv spki = fields.readTlv();
        if (spki.tag != kSequenceTag) {
            return std::nullopt;
        }
        // Copies the bytes, since the views point into the caller's certificate data, which may be
        // gone once the result is used.
        return tbs.value.sliced(start, fields.position() - start).toByteArray();
    } catch (const StateError &) {
        return std::nullopt;
    }
}

QString ServicePinRules::normalizedHost(const QString &host) {
    QString h = host.trimmed().toLower();
    while (h.endsWith(QLatin1Char('.'))) {
        h.chop(1);
    }
    return h;
}

bool ServicePinRules::hostRequiresPin(const QString &host) {
    const QString domain = normalizedHost(serviceDomain());
    // Without this check an empty host would equal an empty domain and count as needing the pin.
    if (domain.isEmpty()) {
        return false;
    }
    const QString h = normalizedHost(host);
    // The dot in front of the domain matters: for "example.com" it admits "api.example.com" but
    // not "myexample.com".
    return h == domain || h.endsWith(QLatin1Char('.') + domain);
}

bool ServicePinRules::certMatchesPin(const QSslCertificate &certificate) {
    const std::optional<QByteArray> spki = extractSubjectPublicKeyInfoDer(certificate.toDer());
    if (!spki || spki->isEmpty()) {
        return false;
    }
    const QString fingerprint = fingerprintSha256Colon(*spki);
    const QStringList pins = pinnedSpkiSha256List();
    for (const QString &pin : pins) {
        // An exact text comparison, so a configured pin must have the fingerprint's form: 32
        // upper-case hex pairs joined by colons, 95 characters.
        if (pin == fingerprint) {
            return true;
        }
    }
    return false;
}

}  // namespace qv
