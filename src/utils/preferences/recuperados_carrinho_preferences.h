#pragma once

#include "domain/entities/recuperado_venda.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

class KeyValuePreferences;

// What the draft keeps of a sale sent without an answer: the key it went out
// under (the same key goes with the next send of this cart, so the service
// keeps one sale), and whether a cart sent that way was changed since, so the
// next sale is a new one and the operator hears the first may be stored.
struct RecuperadosCarrinhoPendencia {
    std::optional<QString> chaveVenda;
    bool vendaNaoConfirmada = false;

    bool operator==(const RecuperadosCarrinhoPendencia &other) const = default;
};

// The recovered-products cart as read back from its draft.
struct RecuperadosCarrinhoRascunho {
    QList<RecuperadoVendaLinha> linhas;  // never empty
    qint64 linhaCounter = 0;
    std::optional<qint64> clienteId;
    std::optional<QString> clienteNome;
    RecuperadosCarrinhoPendencia pendencia;  // none in a draft of a cart never sent

    bool operator==(const RecuperadosCarrinhoRascunho &other) const = default;
};

// The cart being assembled in the store, kept as one JSON text per unit
// ("recuperados_carrinho_temp_" and the client code the store opened under,
// else "unidade-" and the session's unit id), so another unit never sells by
// this one's product ids and a unit's cart waits for its return. A draft
// written under the bare prefix before units had ids in the key is read for
// a unit known by its id until that unit writes its own. Every write reaches the file before the call returns,
// so a cart survives a crash right after a change. A draft that does not read
// is no draft and stays stored until the next write or removal replaces it.
// The members without a store use KeyValuePreferences::instance().
class RecuperadosCarrinhoPreferences {
public:
    static inline const QString kKeyPrefix = QStringLiteral("recuperados_carrinho_temp_");

    static inline const QString kUnidadePrefix = QStringLiteral("unidade-");

    // The unit part of the key: the client code, else "unidade-" and the
    // unit id, else nothing (the bare prefix).
    static QString unidadeDoRascunho(const QString &codigoCliente, std::optional<qint64> unidadeId);
    static QString keyFor(const QString &unidade) { return kKeyPrefix + unidade.trimmed(); }

    // Writes the cart; an empty cart removes the draft.
    static void salvar(KeyValuePreferences &store, const QString &unidade, std::optional<qint64> clienteId,
                       const QString &clienteNome, const QList<RecuperadoVendaLinha> &linhas, qint64 linhaCounter,
                       const RecuperadosCarrinhoPendencia &pendencia = {});
    static void salvar(const QString &unidade, std::optional<qint64> clienteId, const QString &clienteNome,
                       const QList<RecuperadoVendaLinha> &linhas, qint64 linhaCounter,
                       const RecuperadosCarrinhoPendencia &pendencia = {});
    static std::optional<RecuperadosCarrinhoRascunho> carregar(const KeyValuePreferences &store,
                                                                const QString &unidade);
    static std::optional<RecuperadosCarrinhoRascunho> carregar(const QString &unidade);
    static void limpar(KeyValuePreferences &store, const QString &unidade);
    static void limpar(const QString &unidade);

    // The stored text: "linhaCounter", "clienteId", "clienteNome" and "itens"
    // in this order, each line's product whole; then "chaveVenda" while a key
    // is held and "vendaNaoConfirmada" (true) while that is so.
    static QByteArray encode(std::optional<qint64> clienteId, const QString &clienteNome,
                             const QList<RecuperadoVendaLinha> &linhas, qint64 linhaCounter,
                             const RecuperadosCarrinhoPendencia &pendencia = {});
    // None for a blank text, malformed JSON, anything but an object, or no
    // line that reads (a line without id or with a product id below 1 is dropped).
    // A blank key is no key.
    static std::optional<RecuperadosCarrinhoRascunho> decode(const QString &text);

private:
    // The bare prefix, where a unit known by its id may find an older draft.
    static std::optional<QString> legacyKeyFor(const QString &unidade);
};

}  // namespace qv
