#pragma once

#include "domain/entities/recuperado_venda.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

class KeyValuePreferences;

// The recovered-products cart as read back from its draft.
struct RecuperadosCarrinhoRascunho {
    QList<RecuperadoVendaLinha> linhas;  // never empty
    qint64 linhaCounter = 0;
    std::optional<qint64> clienteId;
    std::optional<QString> clienteNome;

    bool operator==(const RecuperadosCarrinhoRascunho &other) const = default;
};

// The cart being assembled in the store, kept as one JSON text per unit
// ("recuperados_carrinho_temp_" and the client code the store opened under),
// so another unit never sells by this one's product ids and a unit's cart
// waits for its return. Every write reaches the file before the call returns,
// so a cart survives a crash right after a change. A draft that does not read
// is no draft and stays stored until the next write or removal replaces it.
// The members without a store use KeyValuePreferences::instance().
class RecuperadosCarrinhoPreferences {
public:
    static inline const QString kKeyPrefix = QStringLiteral("recuperados_carrinho_temp_");

    static QString keyFor(const QString &codigoCliente) { return kKeyPrefix + codigoCliente.trimmed(); }

    // Writes the cart; an empty cart removes the draft.
    static void salvar(KeyValuePreferences &store, const QString &codigoCliente, std::optional<qint64> clienteId,
                       const QString &clienteNome, const QList<RecuperadoVendaLinha> &linhas, qint64 linhaCounter);
    static void salvar(const QString &codigoCliente, std::optional<qint64> clienteId, const QString &clienteNome,
                       const QList<RecuperadoVendaLinha> &linhas, qint64 linhaCounter);
    static std::optional<RecuperadosCarrinhoRascunho> carregar(const KeyValuePreferences &store,
                                                                const QString &codigoCliente);
    static std::optional<RecuperadosCarrinhoRascunho> carregar(const QString &codigoCliente);
    static void limpar(KeyValuePreferences &store, const QString &codigoCliente);
    static void limpar(const QString &codigoCliente);

    // The stored text: "linhaCounter", "clienteId", "clienteNome" and "itens"
    // in this order, each line's product whole.
    static QByteArray encode(std::optional<qint64> clienteId, const QString &clienteNome,
                             const QList<RecuperadoVendaLinha> &linhas, qint64 linhaCounter);
    // None for a blank text, malformed JSON, anything but an object, or no
    // line that reads (a line without id or with a product id below 1 is dropped).
    static std::optional<RecuperadosCarrinhoRascunho> decode(const QString &text);
};

}  // namespace qv
