/*
 * Holds the Portuguese wording of the receipt and printer settings screen as shared constants,
 * including the prompts and refusal messages that couponFooterTemplatePrompt hands out. The
 * members are static inline, so including the header in several sources still gives one object per
 * text, and copying a QString shares its data. Some entries are fragments to be joined around a
 * value, so their spaces and punctuation at the edges matter. The texts are plain literals that
 * pass through no translation lookup.
 */
#pragma once

#include <QString>

namespace qv {

// The texts of the receipt and printer settings screen.
struct CouponSettingsTexts {
    static inline const QString kTitle = QStringLiteral("Cupom e Impressora");
    static inline const QString kBack = QStringLiteral("Voltar");
    static inline const QString kTabSystem = QStringLiteral("Sistema");
    static inline const QString kTabOperations = QStringLiteral("Operações");
    static inline const QString kTabExperience = QStringLiteral("Experiência");
    static inline const QString kDiscard = QStringLiteral("Descartar");

    static inline const QString kUnsavedBanner = QStringLiteral("Há alterações do cupom que ainda não foram salvas.");
    static inline const QString kSave = QStringLiteral("Salvar");
    // This and the next two texts tell three outcomes apart: saved, not saved, and saved on this
    // computer while the footer message did not reach the server.
    static inline const QString kSaved = QStringLiteral("Configurações do cupom salvas.");
    static inline const QString kSaveFailed = QStringLiteral("Não foi possível salvar as configurações do cupom.");
    // Reports a partial success. It tells the user the local settings are kept, so it does not fit
    // a case where the local save failed too.
    static inline const QString kFooterNotSent = QStringLiteral(
        "Configurações salvas neste computador, mas a mensagem do rodapé não foi enviada ao servidor.");
    // For a listing that failed; kNoPrinters is for a listing that worked and found nothing.
    static inline const QString kPrintersFailed = QStringLiteral("Não foi possível listar impressoras disponíveis.");

    static inline const QString kTemplatesHeading = QStringLiteral("Modelos por formato");
    // The number of templates per size, three, is written into the sentence and must be edited by
    // hand if the choice of variants changes.
    static inline const QString kTemplatesText = QStringLiteral(
        "Cada tamanho possui três modelos disponíveis. Ajuste de acordo com a impressora e o nível de detalhamento "
        "desejado.");

    static inline const QString kPrinterHeading = QStringLiteral("Impressora padrão");
    static inline const QString kRefreshPrinters = QStringLiteral("Atualizar lista");
    // Asks the user to check the connections and try again, which goes with the refresh action
    // named in kRefreshPrinters.
    static inline const QString kNoPrinters =
        QStringLiteral("Nenhuma impressora detectada. Verifique as conexões e tente novamente.");
    static inline const QString kSelectPrinter = QStringLiteral("Selecionar impressora");
    // Wording for having no fixed printer, a state CouponDraft can hold because its printerId is
    // optional.
    static inline const QString kAskAlways = QStringLiteral("Perguntar sempre");
    static inline const QString kThermalHeading = QStringLiteral("Impressora termica (rede)");
    static inline const QString kHostLabel = QStringLiteral("IP da impressora");
    // An example marked as such, not a default: escPosHost in CouponDraft starts out empty.
    static inline const QString kHostHint = QStringLiteral("Ex.: 192.168.0.120");
    static inline const QString kPortLabel = QStringLiteral("Porta da impressora");
    // Matches the fallback in couponDraftPort, so an empty field shows the port that will really
    // be used. Change the two together, along with the default of escPosPort.
    static inline const QString kPortHint = QStringLiteral("9100");
    static inline const QString kSaveThermal = QStringLiteral("Salvar impressora termica");

    static inline const QString kItemsHeading = QStringLiteral("Exibição dos itens do cupom");
    // Ends in a space because the format name follows it; appending A4 gives "para o formato A4".
    // The setting is described as kept on this device and per format.
    static inline const QString kItemsTextPrefix = QStringLiteral("Configuração salva neste dispositivo para o formato ");
    static inline const QString kTraditionalTitle = QStringLiteral("Exibição tradicional");
    // Describes one line per weighing, the way buildSampleCoupon lists its five traditional
    // weighings.
    static inline const QString kTraditionalSubtitle =
        QStringLiteral("Cada pesagem aparece como item individual no cupom.");
    static inline const QString kGroupedTitle = QStringLiteral("Exibição agrupada por material");
    // Describes weighings of one material gathered together, with their weights below. The sample
    // receipt illustrates it with five aluminium weighings in a row.
    static inline const QString kGroupedSubtitle =
        QStringLiteral("Agrupa pesagens do mesmo material e lista os pesos abaixo.");

    static inline const QString kFooterHeading = QStringLiteral("Mensagem personalizada no cupom");
    // Promises that the message comes after the slogan. The sample receipt builds its footer by
    // appending the custom message to the default one, so the order in this text depends on that.
    static inline const QString kFooterText = QStringLiteral(
        "Texto exibido no final do cupom, logo apos o slogan Quarvex (ex.: Volte sempre, Siga-nos nas redes sociais).");
    static inline const QString kFooterLabel = QStringLiteral("Mensagem (opcional)");
    // Contains a line break, so the field that shows it needs room for two lines. It also tells
    // the user that several lines are allowed.
    static inline const QString kFooterHint = QStringLiteral("Volte sempre!\nInstagram: @suaempresa");
    static inline const QString kSaveFooter = QStringLiteral("Salvar mensagem");

    static inline const QString kAuthHeading = QStringLiteral("Autenticação no cupom");
    static inline const QString kShowQrTitle = QStringLiteral("Exibir QR code no cupom");
    static inline const QString kShowQrSubtitle =
        QStringLiteral("Quando desativado, apenas o número do pedido será exibido.");
    static inline const QString kAmountTitle = QStringLiteral("Incluir valor total no QR code PIX");
    // Names the result of both positions of the switch, so the same text can stay on screen
    // whether it is on or off. The draft starts with the amount left out.
    static inline const QString kAmountSubtitle =
        QStringLiteral("Desativado: QR sem valor. Ativado: QR com total do cupom.");
    static inline const QString kTxidTitle = QStringLiteral("Incluir número do pedido no QR code PIX");
    // The TXID shown is an illustration written by hand; if the way the identifier is composed
    // changes, this example has to follow. Unlike the amount, the order number is included by
    // default.
    static inline const QString kTxidSubtitle = QStringLiteral(
        "Ativado: TXID com código da empresa e pedido (ex.: QV129P4000), útil para abrir o pedido no caixa ao "
        "escanear. Desativado: QR sem identificação do pedido.");
    static inline const QString kEssentialsTitle = QStringLiteral("Modo restrito: cupom só com QR e essenciais");
    // Limited to purchases in restricted mode, which separates it from kQrOnlySubtitle below. The
    // draft keeps the two choices in separate flags, restrictedPrintEssentials and
    // printAuthQrOnly.
    static inline const QString kEssentialsSubtitle = QStringLiteral(
        "QR do pedido, número, data/hora e usuário. Sem logo, sem dados da empresa e sem lista de pesos. Só em "
        "compras no modo restrito.");
    static inline const QString kQrOnlyTitle = QStringLiteral("Imprimir cupom somente com QR do pedido");
    // Carries an exception the user must know about: a restricted purchase with a PIX account
    // still prints the name and the enciphered CPF, despite the "somente" in the title.
    static inline const QString kQrOnlySubtitle = QStringLiteral(
        "Sem logo e sem dados da empresa: só número, data e QR do pedido. Em compra restrita com conta PIX, ainda "
        "imprime nome e CPF cifrado.");
    static inline const QString kPixCutTitle = QStringLiteral("Impressora termica: PIX apos o corte no fim do cupom");
    // The site name goes between this and the suffix. This part ends in a space and the suffix
    // starts with a comma, so the name must be inserted without spaces of its own.
    static inline const QString kPixCutSubtitlePrefix = QStringLiteral("Ativado: apos o site ");
    static inline const QString kPixCutSubtitleSuffix = QStringLiteral(", faz corte e imprime bloco PIX separado.");
    static inline const QString kTermTitle = QStringLiteral("Imprimir termo de responsabilidade (compra)");
    // States that the term applies to restricted and normal receipts alike and leaves prices out.
    // The law is cited inside the sentence, so a change of legal basis means editing this text as
    // well.
    static inline const QString kTermSubtitle = QStringLiteral(
        "Ao final do cupom (restrito ou normal): materiais/qtd sem preco, quem trouxe/recebeu e assinatura (Lei PR "
        "21.154/2022).");
    static inline const QString kCutBeforeTermTitle = QStringLiteral("Impressora termica: cortar antes do termo");
    // Makes sense only together with the term itself: the cut turns the term into a second slip
    // instead of the end of the first.
    static inline const QString kCutBeforeTermSubtitle =
        QStringLiteral("Gera um segundo cupom so com o termo de responsabilidade.");
    static inline const QString kTermTextHeading = QStringLiteral("Texto do termo");
    static inline const QString kTermTextHint = QStringLiteral("Texto padrao legal ou personalizado");
    // Going back to the built-in wording needs no stored copy of it: couponDraftTermText turns
    // text equal to the built-in one into an empty string, which stands for the built-in text.
    static inline const QString kRestoreTerm = QStringLiteral("Restaurar padrao");
    static inline const QString kSaveTerm = QStringLiteral("Salvar texto");
    static inline const QString kTarePurchaseTitle = QStringLiteral("Exibir tara/impureza no cupom de compra");
    // Says that the switch affects printing and not what is recorded. This is the setting the
    // sample receipt follows, since the sample is a purchase.
    static inline const QString kTarePurchaseSubtitle = QStringLiteral(
        "Só no cupom de compra. Controle independente da venda. Quando ativo, imprime o desconto de peso; os dados "
        "sempre são gravados no banco.");
    static inline const QString kTareSaleTitle = QStringLiteral("Exibir tara/impureza no cupom de venda");
    // The counterpart for sales, held in its own flag. Switching it leaves the sample receipt
    // unchanged, because CouponSampleInput has no sale setting.
    static inline const QString kTareSaleSubtitle = QStringLiteral(
        "Só no cupom de venda. Controle independente da compra. Quando ativo, imprime o desconto de peso; os dados "
        "sempre são gravados no banco.");
    static inline const QString kDebtTitle = QStringLiteral("Exibir saldo devedor após abatimento");
    // The figures form one sum, 2.000 - 500 = 1.500, with the dot as thousands separator, so they
    // have to be edited together.
    static inline const QString kDebtSubtitle = QStringLiteral(
        "No cupom após pagamento de compra: além do valor abatido da dívida (adiantamento/permuta/empréstimo), "
        "imprime o saldo remanescente. Ex.: abateu R$ 500 de R$ 2.000 → Saldo devedor: R$ 1.500.");

    static inline const QString kPreviewTitle = QStringLiteral("Pré-visualizar cupom de exemplo");
    // Opens a parenthesis that kPreviewFormat closes. The pieces join in this order: prefix,
    // purchase state, kPreviewFormat, format name, giving for example "(compra: ativo). Formato:
    // A4".
    static inline const QString kPreviewSubtitlePrefix =
        QStringLiteral("Espelha o cupom impresso: empresa, casas decimais, rodapé e tara/impureza (");
    static inline const QString kPreviewPurchaseOn = QStringLiteral("compra: ativo");
    static inline const QString kPreviewPurchaseOff = QStringLiteral("compra: off");
    // Starts with the closing parenthesis and ends in a space, so it can't be used without the
    // prefix before it and a format name after it.
    static inline const QString kPreviewFormat = QStringLiteral("). Formato: ");
    static inline const QString kRecommendedTitle = QStringLiteral("Formato recomendado");
    static inline const QString kRecommendedA4 = QStringLiteral("Utilize quando a impressora térmica não estiver disponível.");
    // Advice for roll formats, built around the name of the roll: the prefix ends in a space and
    // the suffix begins with the full stop. A4 has its own complete sentence in kRecommendedA4.
    static inline const QString kRecommendedRollPrefix = QStringLiteral("Ideal para impressoras térmicas ");
    static inline const QString kRecommendedRollSuffix =
        QStringLiteral(". Ajuste na impressora caso a margem esteja deslocada.");
    static inline const QString kSamplePreviewTitle = QStringLiteral("Pré-visualização do cupom");

    // The footer templates.
    static inline const QString kTemplatesShortcutsHeading = QStringLiteral("Mensagens prontas");
    // Says the message is saved for the company, whereas kItemsTextPrefix describes a setting of
    // this device alone.
    static inline const QString kTemplatesShortcutsText =
        QStringLiteral("Escolha um modelo ou escreva somente a mensagem. Salva para a sua empresa.");
    static inline const QString kPlainTooltip = QStringLiteral("Somente mensagem de texto");
    static inline const QString kPlainTitle = QStringLiteral("Somente mensagem");
    static inline const QString kPlainLabel = QStringLiteral("Texto do rodape");
    static inline const QString kPlainHint = QStringLiteral("Volte sempre! Obrigado pela preferencia.");
    // Returned by the validator when the trimmed text is empty, so a message made of blanks is
    // refused too.
    static inline const QString kPlainEmpty = QStringLiteral("Informe a mensagem que deseja exibir no cupom.");
    static inline const QString kInstagramTooltip = QStringLiteral("Siga-nos no Instagram");
    static inline const QString kInstagramTitle = QStringLiteral("Instagram");
    static inline const QString kInstagramLabel = QStringLiteral("Usuario da pagina");
    // Written without the @ because the prompt supplies it as a prefix; adding it here would show
    // it twice.
    static inline const QString kInstagramHint = QStringLiteral("suaempresa");
    static inline const QString kInstagramEmpty = QStringLiteral("Informe o usuario da pagina no Instagram.");
    static inline const QString kMapsTooltip = QStringLiteral("Avalie-nos no Google Maps");
    static inline const QString kMapsTitle = QStringLiteral("Google Maps");
    static inline const QString kMapsLabel = QStringLiteral("Nome do estabelecimento");
    static inline const QString kMapsHint = QStringLiteral("Quarvex Assistencia Tecnica");
    // Shown when the trimmed name is empty. The validator checks nothing else, so it can't tell
    // whether the place exists.
    static inline const QString kMapsEmpty = QStringLiteral("Informe o nome do estabelecimento no Google Maps.");
    static inline const QString kUseMessage = QStringLiteral("Usar mensagem");
    static inline const QString kCancel = QStringLiteral("Cancelar");

    // The company header and logo.
    static inline const QString kHeaderHeading = QStringLiteral("Cabeçalho do cupom");
    static inline const QString kHeaderText = QStringLiteral(
        "Escolha quais dados da empresa aparecem no topo do cupom e personalize o estilo visual.");
    static inline const QString kVisualHeading = QStringLiteral("Ajustes visuais");
    static inline const QString kAlignLeft = QStringLiteral("Esquerda");
    static inline const QString kAlignCenter = QStringLiteral("Centro");
    static inline const QString kAlignRight = QStringLiteral("Direita");
    static inline const QString kNameSize = QStringLiteral("Tamanho do nome");
    static inline const QString kLinesSize = QStringLiteral("Tamanho das linhas");
    static inline const QString kNameWeight = QStringLiteral("Peso do nome");
    static inline const QString kLinesWeight = QStringLiteral("Peso das linhas");
    static inline const QString kWeightRegular = QStringLiteral("Normal");
    static inline const QString kWeightMedium = QStringLiteral("Médio");
    static inline const QString kWeightBold = QStringLiteral("Negrito");
    static inline const QString kFullBoldTitle = QStringLiteral("Aplicar negrito em todo o cupom");
    // Speaks of the whole receipt, not just the header, although it sits among the header texts.
    static inline const QString kFullBoldSubtitle =
        QStringLiteral("Quando ativado, todos os textos do comprovante serão renderizados em negrito.");
    static inline const QString kItalic = QStringLiteral("Linhas em itálico");
    static inline const QString kUppercase = QStringLiteral("Linhas em letras maiúsculas");
    static inline const QString kShowLogoTitle = QStringLiteral("Exibir logotipo no cupom");
    // Refers to the position "configured below", so the placement choices have to stay under this
    // switch on the screen.
    static inline const QString kShowLogoSubtitle =
        QStringLiteral("Será exibido no topo do cupom com a posição configurada abaixo.");
    static inline const QString kPlacementHeading = QStringLiteral("Posicionamento da logo");
    static inline const QString kPlacementTopLeft = QStringLiteral("Topo à esquerda");
    static inline const QString kPlacementTopRight = QStringLiteral("Topo à direita");
    // The two inline placements put the logo beside the text, while the two before them put it at
    // the top; the words in parentheses tell which side the logo takes.
    static inline const QString kPlacementInlineLeft = QStringLiteral("Ao lado (logo à esquerda)");
    static inline const QString kPlacementInlineRight = QStringLiteral("Ao lado (logo à direita)");
    static inline const QString kPickLogo = QStringLiteral("Selecionar imagem");
    static inline const QString kDefaultLogo = QStringLiteral("Usar logo padrão");
    static inline const QString kHeaderPreviewHeading = QStringLiteral("Pré-visualização do cabeçalho");
    static inline const QString kEditCompany = QStringLiteral("Editar dados da empresa");
    static inline const QString kEditCompanySubtitle = QStringLiteral("Atualize endereço, contatos e razão social.");
    static inline const QString kLogoHeading = QStringLiteral("Logotipo da empresa");
    // The same words are written out in buildSampleCoupon as its last fallback, so change both or
    // the names will differ.
    static inline const QString kFallbackCompanyName = QStringLiteral("Quarvex Desktop");
    static inline const QString kLogoUnreadable = QStringLiteral("Não foi possível carregar a imagem selecionada.");
    // The limit is only quoted here; the number has to be kept equal to the one the size check
    // uses.
    static inline const QString kLogoTooLarge = QStringLiteral("A imagem selecionada excede o limite de 30 MB.");
    // For a logo that could not be stored online, as opposed to kLogoUnreadable, where the chosen
    // image itself could not be loaded.
    static inline const QString kLogoNotSaved = QStringLiteral("Nao foi possivel salvar a logo online.");
    static inline const QString kLogoFailed = QStringLiteral("Erro ao carregar a logo.");
    static inline const QString kLogoNotRemoved = QStringLiteral("Não foi possível remover a logo personalizada.");
    static inline const QString kPickLogoTitle = QStringLiteral("Selecionar imagem do logotipo");
};

}  // namespace qv
