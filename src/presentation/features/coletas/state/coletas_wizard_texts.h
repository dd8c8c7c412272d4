/*
 * Holds the wizard's user-facing Portuguese texts as shared constants, grouped by step, so a
 * wording change is made here once. There is no logic: the struct has no instance data, and its
 * members are read through the type name. Some entries are whole sentences, while others are
 * fragments to be joined with a value, and those carry their own spaces, colons or separators.
 * When editing a fragment, keep its outer blanks, because the joined sentence depends on them.
 */
#pragma once

// The texts of the collection wizard, in one place.
#include <QString>

namespace qv {

// Each member is static inline, so this header can be included in several source files and the
// program still has one object per text. QStringLiteral lays the characters out as UTF-16 at
// compile time, so the accented letters depend on the file being read as UTF-8.
struct ColetasWizardTexts {
    static inline const QString kNovaColeta = QStringLiteral("Nova coleta");
    static inline const QString kTrocarCliente = QStringLiteral("Trocar cliente");
    // Close neighbours that are not interchangeable: this one names the action,
    // kCancelarColetaTitulo asks it as a question with "?", and kCancelar is the bare word.
    static inline const QString kCancelarColeta = QStringLiteral("Cancelar coleta");
    static inline const QString kColetaJaCriada = QStringLiteral("Coleta já criada. Finalize ou adicione itens/fotos.");
    static inline const QString kClienteDaColeta = QStringLiteral("Cliente da coleta");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kSalvar = QStringLiteral("Salvar");
    static inline const QString kInformeNomeCliente = QStringLiteral("Informe o nome do cliente.");
    // The trailing blank after the colon is part of the text, so a name can be appended directly:
    // with "Ana" it reads "Cliente atualizado: Ana".
    static inline const QString kClienteAtualizado = QStringLiteral("Cliente atualizado: ");
    static inline const QString kCancelarColetaTitulo = QStringLiteral("Cancelar coleta?");
    static inline const QString kAbandonar = QStringLiteral("Deseja abandonar esta coleta?");
    static inline const QString kVoltar = QStringLiteral("Voltar");
    // Worded as a reason, in the third person, unlike kColetaCancelada, which tells the user that
    // the cancellation happened.
    static inline const QString kMotivoCancelamento = QStringLiteral("Cancelada pelo motorista no campo");
    static inline const QString kColetaCancelada = QStringLiteral("Coleta cancelada.");

    // Truck step.
    static inline const QString kSelecioneCaminhao = QStringLiteral("Selecione o caminhão da empresa");
    static inline const QString kToqueVeiculo = QStringLiteral("Toque em um veículo para seguir ao checklist.");
    static inline const QString kBuscarVeiculo = QStringLiteral("Buscar placa ou veículo");
    // Two different empty cases: no truck is registered at all, or trucks may exist but the search
    // matches none, which is kNenhumResultado.
    static inline const QString kNenhumCaminhao = QStringLiteral("Nenhum caminhão cadastrado.");
    static inline const QString kNenhumResultado = QStringLiteral("Nenhum resultado para a busca.");
    static inline const QString kPlaca = QStringLiteral("Placa: ");

    // Checklist step.
    static inline const QString kVeiculoSelecionado = QStringLiteral("Veículo selecionado");
    static inline const QString kObrigatorios = QStringLiteral("Obrigatórios (funcionamento e CNH)");
    // States the rule for the mandatory group: all of its boxes have to be ticked before going on.
    // kOpcionaisDica asks for a tick only where the accessory is present.
    static inline const QString kObrigatoriosDica = QStringLiteral("É preciso marcar todos abaixo para continuar.");
    static inline const QString kOpcionais = QStringLiteral("Opcionais (acessórios da carga)");
    static inline const QString kOpcionaisDica =
        QStringLiteral("Big bags, paletes e cintas — marque se estiverem presentes.");
    static inline const QString kOpc = QStringLiteral("opc.");
    static inline const QString kContinuarCliente = QStringLiteral("Continuar para o cliente");
    static inline const QString kTrocarCaminhao = QStringLiteral("Trocar caminhão");
    static inline const QString kSelecioneCaminhaoMsg = QStringLiteral("Selecione o caminhão da empresa.");
    static inline const QString kMarqueObrigatorios =
        QStringLiteral("Marque os itens obrigatórios (CNH e funcionamento do caminhão).");

    // Client step.
    static inline const QString kVeiculo = QStringLiteral("Veículo: ");
    // Begins with a blank and a middle dot, so it can follow a vehicle text without further
    // punctuation: kVeiculo, "ABC" and this suffix give "Veículo: ABC · checklist OK".
    static inline const QString kChecklistOk = QStringLiteral(" · checklist OK");
    static inline const QString kClienteDica =
        QStringLiteral("Informe qual cliente/fornecedor será a coleta. Ao confirmar, a coleta é criada.");
    // The asterisk is part of the label and marks the field as required; kClienteDaColeta is the
    // same wording without it.
    static inline const QString kClienteCampo = QStringLiteral("Cliente da coleta *");
    static inline const QString kCriarColeta = QStringLiteral("Criar coleta e ir aos materiais");
    static inline const QString kInformeCliente = QStringLiteral("Informe o cliente da coleta.");
    // Opens a sentence that a suffix closes. With 12 in between, kColeta and kCriadaSufixo read
    // "Coleta 12 criada. Adicione materiais no local.", and kFinalizadaSufixo fits the same
    // opening. The blank on each side of the number comes from these texts.
    static inline const QString kColeta = QStringLiteral("Coleta ");
    static inline const QString kCriadaSufixo = QStringLiteral(" criada. Adicione materiais no local.");
    static inline const QString kOffline = QStringLiteral("OFFLINE");
    // Starts with a blank because it is worded to follow a sentence that already ended with a full
    // stop.
    static inline const QString kModoLocal = QStringLiteral(" Continuando em modo local/offline.");
    static inline const QString kFilaFalhou = QStringLiteral("Não foi possível guardar a coleta neste computador.");

    // Materials step.
    static inline const QString kCliente = QStringLiteral("Cliente");
    static inline const QString kAdicionarItem = QStringLiteral("Adicionar item");
    static inline const QString kSalvarItem = QStringLiteral("Salvar item");
    static inline const QString kFotosEFinalizar = QStringLiteral("Fotos e finalizar");
    static inline const QString kFotosEFinalizarCarga = QStringLiteral("Fotos e finalizar carga");
    static inline const QString kVerItens = QStringLiteral("Ver itens");
    static inline const QString kTotal = QStringLiteral("Total: ");
    static inline const QString kItemAdicionado = QStringLiteral("Item adicionado");
    static inline const QString kItemAtualizado = QStringLiteral("Item atualizado");
    // The long and the short form of the same state; a change of wording should reach both.
    static inline const QString kSemPesoInformado = QStringLiteral("Sem peso informado");
    static inline const QString kSemPeso = QStringLiteral("Sem peso");
    static inline const QString kNenhumItem = QStringLiteral("Nenhum item adicionado ainda.");
    static inline const QString kMaterial = QStringLiteral("Material");
    static inline const QString kQtd = QStringLiteral("Qtd");
    static inline const QString kEditar = QStringLiteral("Editar");
    static inline const QString kExcluir = QStringLiteral("Excluir");
    static inline const QString kItens = QStringLiteral("Itens: ");
    static inline const QString kPeso = QStringLiteral("Peso");

    // Photos step.
    static inline const QString kClienteRotulo = QStringLiteral("Cliente: ");
    static inline const QString kPesoTotal = QStringLiteral(" · Peso total: ");
    static inline const QString kFotosDica = QStringLiteral("Fotos opcionais da carga (câmera ou galeria).");
    static inline const QString kCamera = QStringLiteral("Câmera");
    static inline const QString kGaleria = QStringLiteral("Galeria");
    static inline const QString kFinalizar = QStringLiteral("Finalizar coleta (tudo carregado)");
    static inline const QString kVoltarMateriais = QStringLiteral("Voltar aos materiais");
    static inline const QString kFinalizarSemItens = QStringLiteral("Finalizar sem itens?");
    // The body belonging to the question in kFinalizarSemItens: finishing without materials is
    // offered as a choice, not refused.
    static inline const QString kFinalizarSemItensTexto =
        QStringLiteral("Nenhum material foi adicionado. Deseja finalizar mesmo assim?");
    static inline const QString kFinalizarBotao = QStringLiteral("Finalizar");
    static inline const QString kFinalizadaSufixo =
        QStringLiteral(" finalizada no campo (tudo carregado — sem estoque).");
    static inline const QString kEscolherFoto = QStringLiteral("Foto da carga");
};

}  // namespace qv
