#pragma once

// The framed protocol of the Henry/Evo time clocks (TCP, port 3000 by
// default), without any input or output: a command text or a block of bytes
// becomes a frame, a received frame gives back its payload, and a reply text
// splits into its status code and its data.
//
// Frame: 0x02, the payload length L as two bytes (low, high), the payload,
// a checksum (XOR of the two length bytes and every payload byte), 0x03.
// Nothing in the payload is escaped; a receiver finds the end of a frame by
// its length. A plain command travels as "00+" followed by its text, in
// 7-bit ASCII; an encrypted one as the raw bytes the session gives.

#include "core/errors/message_error.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qv {

// A command text that cannot travel in 7-bit ASCII.
class HenryEncodingError : public MessageError {
public:
    using MessageError::MessageError;
};

// One interpreted reply of a time clock.
struct HenryResposta {
    // The status code: the first three characters of the third field (the
    // whole field when it is shorter).
    QString codigo;
    // The data after the code, one "]" taken off each end and trimmed.
    QString dados;
    // The reply text as it was decoded, before splitting.
    QString bruto;

    // "000" is the only success.
    bool sucesso() const { return codigo == QLatin1String("000"); }
};

class HenryProtocol {
public:
    static constexpr char kInicio = 0x02;
    static constexpr char kFim = 0x03;
    // Start, two length bytes, checksum and end.
    static constexpr int kMoldura = 5;

    // Status codes the application reads; the clock may send others.
    static inline const QString kCodigoSucesso = QStringLiteral("000");
    static inline const QString kCodigoRecusado = QStringLiteral("009");
    static inline const QString kCodigoSessaoRecusada = QStringLiteral("015");

    // The frame of a plain command: payload "00+" + text in ASCII. A text
    // with a character outside 7-bit ASCII throws HenryEncodingError.
    static QByteArray montarFrame(const QString &text);
    // The frame of an arbitrary payload, without prefix.
    static QByteArray montarFrameBytes(const QByteArray &payload);
    // XOR of every byte (0 to 255).
    static quint8 checksum(const QByteArray &bytes);
    // The payload of a buffer that is one whole frame (it starts with 0x02,
    // ends with 0x03, declares a length above 0 and holds it), as Latin-1
    // text; none otherwise. The checksum is not checked.
    static std::optional<QString> extrairPayload(const QByteArray &bytes);
    // A reply text split into code and data; none with fewer than three
    // "+"-separated fields.
    static std::optional<HenryResposta> interpretar(const QString &text);
};

// The command texts the application sends.
class HenryCommands {
public:
    // Status query; on success the data carry the clock's serial number.
    static inline const QString kStatus = QStringLiteral("RB+00");
    // Asks for the clock's RSA public key.
    static inline const QString kChavePublica = QStringLiteral("RA+00");
    // Followed by the Base64 text of the RSA-encrypted login packet.
    static inline const QString kPrefixoAutenticacao = QStringLiteral("EA+00+");
    // Number of stored punch records (encrypted).
    static inline const QString kQuantidadeRegistros = QStringLiteral("01+RQ+00+R");

    // "01+RR+00+N]<count>]1": asks for punch records (encrypted).
    static QString listarRegistrosNsr(int count);
};

}  // namespace qv
