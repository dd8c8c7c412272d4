#pragma once

#include "presentation/widgets/arquivo_plataforma.h"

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

}  // namespace qv::test
