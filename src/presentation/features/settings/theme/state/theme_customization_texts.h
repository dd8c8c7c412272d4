/*
 * Holds the Portuguese wording shared by the settings screen, the colour check and the colour
 * dialog. The constants are static inline, so including the header in several sources still gives
 * one QString for each text.
 */
#pragma once

#include <QString>

namespace qv {

// The texts of the look and start-screen settings and of their colour dialog.
struct ThemeCustomizationTexts {
    static inline const QString kTitle = QStringLiteral("Temas e animações");
    // Serves both ways back: the tooltip in the title bar and the label of the button in the
    // shell's row.
    static inline const QString kBack = QStringLiteral("Voltar");

    static inline const QString kModeCard = QStringLiteral("Modo de exibição");
    static inline const QString kModeSystem = QStringLiteral("Sistema");
    static inline const QString kModeLight = QStringLiteral("Claro");
    static inline const QString kModeDark = QStringLiteral("Escuro");

    static inline const QString kLookCard = QStringLiteral("Aparência do app");
    static inline const QString kLookText =
        QStringLiteral("Padrão mantém as cores atuais do menu. Os outros temas alteram a interface inteira.");
    // Shown only while the black-and-white look is on, when the presets are also disabled and
    // dimmed.
    static inline const QString kLookDisabled =
        QStringLiteral("Desativada enquanto o tema preto e branco estiver ativo.");
    // Stands in for a chip: the custom preset has none, so this line is how the card shows that it
    // is chosen.
    static inline const QString kCustomActive = QStringLiteral("Cor personalizada ativa");
    static inline const QString kChooseCustom = QStringLiteral("Escolher cor personalizada");

    static inline const QString kHomeCard = QStringLiteral("Tela inicial");
    static inline const QString kHomeText =
        QStringLiteral("Onde o app abre após o login. Padrão: Operações (no celular, Compra). Dashboard só para "
                       "Master/Gerente (ou perfil com permissão).");

    static inline const QString kMonochrome = QStringLiteral("Tema preto e branco");
    static inline const QString kMonochromeText = QStringLiteral(
        "Visual monocromático como o modo offline: no tema claro, fundo claro e textos pretos; no escuro, fundo preto "
        "e textos brancos. Não altera funcionalidades do sistema.");
    static inline const QString kContrast = QStringLiteral("Melhorar contraste");
    static inline const QString kContrastText = QStringLiteral("Aumenta a diferença entre textos e fundos.");
    // Takes the place of kContrastText under the switch while the black-and-white look disables
    // it.
    static inline const QString kContrastUnavailable =
        QStringLiteral("Indisponível com o tema preto e branco ativo.");
    static inline const QString kMotion = QStringLiteral("Reduzir animações");
    static inline const QString kMotionText =
        QStringLiteral("Remove transições com movimento para evitar desconforto.");

    static inline const QString kRestore = QStringLiteral("Restaurar padrões");

    // The colour dialog.
    static inline const QString kColorTitle = QStringLiteral("Cor personalizada");
    static inline const QString kColorLabel = QStringLiteral("HEX (ARGB)");
    static inline const QString kColorApply = QStringLiteral("Aplicar");
    static inline const QString kColorCancel = QStringLiteral("Cancelar");
    // Answers a trimmed length other than eight, so an empty field gets this message, and so does
    // a # typed before eight digits.
    static inline const QString kColorNeedsEight = QStringLiteral("Informe 8 dígitos HEX (ARGB).");
    // Answers text of the right length with a character that is no hexadecimal digit, such as
    // 12345G78.
    static inline const QString kColorInvalid = QStringLiteral("Valor inválido.");
};

}  // namespace qv
