#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qv {

// A registered Intelbras DVR: its address and user, the DVR channels of the two
// scale cameras and the stream choice. The password is kept apart, in the
// secure store. A value: equal when every field is equal.
struct DvrConfig {
    QString id;
    QString nome;
    QString ip;
    QString usuario = QStringLiteral("admin");
    int canalTara = 1;   // "Canal entrada (tara)"
    int canalBruto = 2;  // "Canal saída (bruto)"
    std::optional<QString> prefixoRede;
    bool streamLeve = false;

    // Throws std::invalid_argument when "prefixo_rede" is neither text nor null.
    static DvrConfig fromJson(const QJsonObject &map);
    QJsonObject toJson() const;

    // What a copy replaces; an absent value keeps the old one. The network
    // prefix is replaced by the inner value, none included.
    struct Changes {
        std::optional<QString> id;
        std::optional<QString> nome;
        std::optional<QString> ip;
        std::optional<QString> usuario;
        std::optional<int> canalTara;
        std::optional<int> canalBruto;
        std::optional<std::optional<QString>> prefixoRede;
        std::optional<bool> streamLeve;
    };
    DvrConfig copyWith(const Changes &changes) const;

    bool operator==(const DvrConfig &other) const = default;
};

}  // namespace qv
