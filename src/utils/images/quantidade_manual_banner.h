#pragma once

#include <QByteArray>

namespace qv {

// Marks an order-line photo whose quantity was typed by hand instead of read
// from the scale connected to this computer: a translucent red band across the
// bottom with "QUANTIDADE MANUAL" and a second line of explanation, written
// in white.
class QuantidadeManualBanner {
public:
    // The photo with the band, as JPEG of quality 88. Empty bytes come back
    // unchanged; a photo that cannot be decoded comes back normalised (upright,
    // landscape) but without the band; any failure while drawing gives the
    // input unchanged. Without a GUI application no text can be drawn and the
    // input is returned.
    static QByteArray aplicar(const QByteArray &bytes);
    // The band's height for a photo of that height: 14 % of it, rounded, kept
    // within 56..140 pixels.
    static int alturaFaixa(int alturaImagem);
};

}  // namespace qv
