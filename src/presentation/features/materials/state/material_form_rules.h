#pragma once

// The rules of the material form that need no widget: the next free code of
// the catalogue, how an edited material's numbers and status fill the form,
// and how typed prices and quantities are read before a save.
#include "domain/entities/material_item.h"

#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct MaterialFormTexts {
    static inline const QString titleNew = QStringLiteral("Cadastrar material");
    static inline const QString titleEdit = QStringLiteral("Editar material");
    static inline const QString close = QStringLiteral("Fechar");
    static inline const QString name = QStringLiteral("Material");
    static inline const QString code = QStringLiteral("Código");
    static inline const QString generateCode = QStringLiteral("Gerar código");
    static inline const QString autoCode = QStringLiteral("Gerar código automaticamente");
    static inline const QString category = QStringLiteral("Categoria");
    static inline const QString categoryHint = QStringLiteral("Selecione a categoria");
    static inline const QString chooseCategory = QStringLiteral("Escolher categoria");
    static inline const QString unit = QStringLiteral("Unidade");
    static inline const QString unitHint = QStringLiteral("Selecione a unidade");
    static inline const QString chooseUnit = QStringLiteral("Escolher unidade");
    static inline const QString status = QStringLiteral("Status");
    static inline const QString purchasePrice = QStringLiteral("Valor de compra");
    static inline const QString salePrice = QStringLiteral("Valor de venda");
    static inline const QString quantity = QStringLiteral("Quantidade/Estoque");
    static inline const QString currencyPrefix = QStringLiteral("R$ ");
    static inline const QString picture = QStringLiteral("Imagem do material");
    static inline const QString pictureSelect = QStringLiteral("Selecionar");
    static inline const QString pictureChange = QStringLiteral("Trocar");
    static inline const QString pictureUndo = QStringLiteral("Desfazer seleção");
    static inline const QString pictureNone = QStringLiteral("Nenhuma imagem selecionada.");
    static inline const QString pictureBroken = QStringLiteral("Não foi possível carregar a imagem selecionada.");
    static inline const QString pictureStoredBroken = QStringLiteral("Imagem cadastrada indisponível no momento.");
    static inline const QString cancel = QStringLiteral("Cancelar");
    static inline const QString save = QStringLiteral("Salvar material");

    static inline const QString nameMissing = QStringLiteral("Informe o nome do material.");
    static inline const QString categoryMissing = QStringLiteral("Selecione a categoria do material.");
    static inline const QString unitMissing = QStringLiteral("Selecione a unidade de medida.");
    static inline const QString purchaseInvalid = QStringLiteral("Valor de compra inválido.");
    static inline const QString saleInvalid = QStringLiteral("Valor de venda inválido.");
    static inline const QString quantityInvalid = QStringLiteral("Quantidade inválida.");
    static inline const QString codeFailed = QStringLiteral("Não foi possível gerar o código automaticamente.");
    static inline const QString saveRefused = QStringLiteral("Não foi possível salvar o material.");
    static inline const QString saveFailed = QStringLiteral("Erro ao salvar o material.");
    static inline const QString pickFailed = QStringLiteral("Não foi possível selecionar a imagem.");
};

// The smallest whole number from 1 up that no material's code holds, reading
// only the digits of each code ("A12" holds 12): "01".."09", then "10", "11"...
QString nextMaterialCode(const QList<MaterialItem> &materials);

// A stored number as the form pre-fills it: two decimals after a comma and no
// thousands separator ("1500,00"), empty for 0.
QString materialFormNumberText(double value);

// "Inativo" for "inativo", "inactive" and "desativado" (any case, blanks
// around), "Ativo" for anything else.
QString normalizeMaterialFormStatus(const QString &status);

// The decimals a material's typed price (per kilogram) or quantity keeps.
inline constexpr int kMaterialPriceDecimals = 4;

// A typed price or quantity: the number it means in this system's notation
// ("1.234,56", "12,5", "1.500"); 0 when blank; none when unreadable, below 0,
// with an exponent or more than four decimals.
std::optional<double> readMaterialFormNumber(const QString &text);

}  // namespace qv
