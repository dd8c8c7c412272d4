#pragma once

#include "presentation/widgets/arquivo_plataforma.h"

#include <QFileInfo>
#include <QStringList>

#include <optional>

namespace qv::test {

// Answers the path the test chose, as the file dialog would, and keeps the
// extensions it was asked for.
class ScriptedPathPicker final : public ArquivoPlataforma {
public:
    QCoro::Task<std::optional<QString>> escolherCaminho(QWidget *, QString, QStringList extensions) override {
        asked = extensions;
        co_return std::optional<QString>(path);
    }
    std::optional<QString> path;
    QStringList asked;
};

// The save dialog as a person answers it: "Salvar" on the path offered, or on
// the path the test typed in, or "Cancelar". Keeps what each dialog offered;
// everything else (writing the file, the message) is the program's own.
class ScriptedSavePicker final : public ArquivoPlataforma {
public:
    struct Offer {
        QString title;
        QString path;  // the folder and the name offered
        QStringList extensions;
    };

    QCoro::Task<std::optional<QString>> escolherOndeSalvar(QWidget *, QString titulo, QString sugerido,
                                                           QStringList extensoes) override {
        offers.append(Offer{titulo, sugerido, extensoes});
        if (cancel) {
            co_return std::nullopt;
        }
        co_return std::optional<QString>(typed.value_or(sugerido));
    }

    QString lastOfferedFolder() const {
        return offers.isEmpty() ? QString() : QFileInfo(offers.last().path).absolutePath();
    }
    QString lastOfferedName() const { return offers.isEmpty() ? QString() : QFileInfo(offers.last().path).fileName(); }

    bool cancel = false;
    std::optional<QString> typed;
    QList<Offer> offers;
};

}  // namespace qv::test
