#pragma once

// The dumpsters' marker colours: the colour of each pin on the map, of the
// allocated cards and of an allocated registry card. The service keeps a
// dumpster's colour as its `cor_marcador`; the device keeps the colours it
// chose itself, which serve only for rows that carry no usable colour.
#include <QHash>
#include <QtGlobal>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace qv::cacambas {

// A colour as 0xAARRGGBB (QColor::rgba()); the widgets draw it with
// QColor::fromRgba. Rules and controllers hold no QtGui type.
using CorArgb = quint32;

// Orange, wherever a dumpster has no colour.
inline constexpr CorArgb kCorMarcadorPadrao = 0xFFFF6D00;

// The ten colours of the chooser and of the registry's dialogs, in order.
inline constexpr std::array<CorArgb, 10> kPaletaMarcadores{0xFFFF6D00, 0xFFE53935, 0xFF43A047, 0xFF1E88E5,
                                                         0xFF8E24AA, 0xFFFDD835, 0xFF00ACC1, 0xFF6D4C41,
                                                         0xFF3949AB, 0xFFD81B60};

// A colour text as read: blanks ignored, one leading "#" optional; six
// hexadecimal digits are an opaque colour, eight are alpha, red, green and
// blue; anything else is none ("f60", "#GG0000").
std::optional<CorArgb> corDeHex(const QString &text);

// "#" and six upper-case hexadecimal digits of red, green and blue (the alpha
// is not written).
QString corParaHex(CorArgb colour);

// The dumpster a row names for its colour: a dumpster or an active allocation
// row by the first of `cacamba_id`, `id` above 0; a history row by
// `cacamba_id` alone (its `id` is the allocation's). 0 when none.
qint64 chaveCorDumpster(const QJsonObject &row);
qint64 chaveCorHistorico(const QJsonObject &row);

// The colour map of a load: the dumpsters, then the active allocations, then
// the history, each in order. A row's own usable `cor_marcador` enters its
// dumpster (a later such row replaces an earlier one); a row without one
// enters the device's colour, else the default, only where no row so far gave
// that dumpster a service colour.
QHash<qint64, CorArgb> sincronizarCores(const QList<QJsonObject> &cacambas, const QList<QJsonObject> &mapa,
                                       const QList<QJsonObject> &historico,
                                       const QHash<qint64, CorArgb> &coresDoAparelho);

// A dumpster or active allocation row's colour in the map, else the default.
CorArgb corMarcadorDaLinha(const QHash<qint64, CorArgb> &cores, const QJsonObject &row);

// The device store's text (a JSON object of id -> colour text) read leniently:
// names that are not ids above 0 and values without a colour are skipped;
// anything but an object gives an empty map.
QHash<qint64, CorArgb> lerCoresDoAparelho(const QString &stored);
// The store's text of every entry.
QString escreverCoresDoAparelho(const QHash<qint64, CorArgb> &cores);

// The preference of the device's colours, kept per company under
// CompanyPreferences::scopedStorageKey (the key, "__" and the client code), so
// one company's colours never show on another's dumpsters.
inline constexpr char kChavePreferenciaCores[] = "cacamba_marker_colors_v1";

}  // namespace qv::cacambas
