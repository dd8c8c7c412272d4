/*
 * Adds, removes and repackages lines of a draft load, on the service first and in the controller's
 * state after it. The controller can go away or move to another load during any wait, so each wait
 * is followed by a check before the state is touched, and lines are found again by key. An add
 * whose answer is unusable rereads the group before it reports failure. An empty answer means
 * there is nothing to tell the user, which covers a vanished controller as well.
 */
#include "presentation/features/sales/balanceiro/controller/carga_linhas_acoes.h"

#include "core/async/guarded.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/sales/sales_local_data_source_saidas_carga.h"
#include "presentation/features/sales/balanceiro/state/carga_linha_rules.h"

#include <QJsonValue>

#include <exception>

namespace qv {

namespace {

// The pointer goes into the state's list and is good only until that list changes. Callers copy
// the id out of it before their first co_await.
const ItemCargaRascunho *linhaComChave(const EntradaSaidaCargaState &state, const QString &key) {
    for (const ItemCargaRascunho &linha : state.itens) {
        if (linha.key == key) {
            return &linha;
        }
    }
    return nullptr;
}

// The group's draft lines as the service holds them now.
QList<ItemCargaRascunho> linhasDoGrupo(const QList<QJsonObject> &registros) {
    QList<ItemCargaRascunho> linhas;
    int posicao = 0;
    for (const QJsonObject &registro : registros) {
        if (registro.value(QLatin1String("status")).toString().trimmed().toUpper() != kCargaStatusRascunho) {
            continue;
        }
        // Counts draft records only: a draft, a registered line and another draft give positions 1
        // and 2.
        ++posicao;
        linhas.append(itemCargaDeRegistro(registro, posicao));
    }
    return linhas;
}

std::optional<qint64> numeroOperacaoDoGrupo(const QList<QJsonObject> &registros, const QString &key) {
    for (const QJsonObject &registro : registros) {
        if (registro.value(QLatin1String("linha_key")).toString() == key) {
            // A record with the right key but no positive number does not end the search; a later
            // record may still supply it.
            const std::optional<qint64> numero = inteiroDaResposta(registro.value(QLatin1String("numero_operacao")));
            if (numero && *numero > 0) {
                return numero;
            }
        }
    }
    return std::nullopt;
}

void acrescentarLinha(CargaRascunhoController &rascunho, const ItemCargaRascunho &linha,
                      std::optional<qint64> numeroOperacao) {
    // The line, the operation number and the cleared fields go in as one update. Without a usable
    // number in the answer, the one already in the state stays.
    rascunho.updateState([&](EntradaSaidaCargaState &s) {
        s.itens.append(linha);
        if (numeroOperacao && *numeroOperacao > 0) {
            s.numeroOperacao = numeroOperacao;
        }
        limparCamposItem(s);
    });
}

}  // namespace

// Clears only what describes the next item. Truck, driver, client and date stay, so several lines
// can be added in a row.
void limparCamposItem(EntradaSaidaCargaState &state) {
    state.materialTexto.clear();
    state.quantidadeTexto.clear();
    state.materialSelecionado.reset();
    state.sugestoesVisiveis = false;
    state.sugestaoDestacada = -1;
}

// Takes a QPointer because the controller may be destroyed while a request runs. The checks go
// from truck to material to quantity, and the first that fails gives the message; all of them come
// before the first request.
QCoro::Task<CargaLinhaAdicao> adicionarLinhaCarga(QPointer<CargaRascunhoController> rascunho) {
    using LinhasTexts = CargaLinhasTexts;
    if (!rascunho) {
        co_return CargaLinhaAdicao{};
    }
    // What the line is made of is taken now: typing on while the requests run
    // does not change the line being stored.
    const EntradaSaidaCargaState inicio = rascunho->state();
    if (inicio.registrando) {
        co_return CargaLinhaAdicao{};
    }
    if (inicio.placa.value_or(QString()).trimmed().isEmpty() || !inicio.caminhaoId) {
        co_return CargaLinhaAdicao{.mensagem = LinhasTexts::selecioneCaminhao};
    }
    if (!inicio.materialSelecionado) {
        co_return CargaLinhaAdicao{.mensagem = LinhasTexts::selecioneMaterial, .focarMaterial = true};
    }
    if (inicio.materialSelecionado->displayLabel().trimmed().isEmpty()) {
        co_return CargaLinhaAdicao{.mensagem = LinhasTexts::informeMaterial};
    }
    const QuantidadeLinhaLida quantidade = lerQuantidadeLinha(inicio.quantidadeTexto);
    if (quantidade.invalida) {
        co_return CargaLinhaAdicao{.mensagem = LinhasTexts::quantidadeInvalida};
    }

    // Two levels of optional: the outer one is empty when the guarded wait gave nothing, and the
    // add ends silently; the inner one is empty when there is no draft group, which the user is
    // told. The code below uses the controller without another check, so it relies on the outer
    // level for that.
    std::optional<std::optional<QString>> grupo;
    try {
        auto garantindo = rascunho->garantirGrupoRascunho();
        auto guardando = guarded(rascunho.data(), std::move(garantindo));
        grupo = co_await std::move(guardando);
    } catch (const std::exception &error) {
        // A failure can also arrive after the controller has gone; then there is no one to show
        // the message to.
        if (!rascunho) {
            co_return CargaLinhaAdicao{};
        }
        co_return CargaLinhaAdicao{.mensagem = userFacingError(error)};
    }
    if (!grupo) {
        co_return CargaLinhaAdicao{};
    }
    if (!*grupo || (*grupo)->trimmed().isEmpty()) {
        co_return CargaLinhaAdicao{.mensagem = LinhasTexts::semRascunho};
    }
    const QString grupoId = **grupo;

    // The counter never goes back: a key is used once, even when this add fails.
    int contador = 0;
    // Incremented before it is read: a counter at 4 becomes 5, and the key is made from 5.
    rascunho->updateState([&contador](EntradaSaidaCargaState &s) { contador = ++s.contadorLinhas; });

    // Filled from the copy taken at the start, except for the user's login and the new key, which
    // are taken now.
    NovaLinhaCarga nova;
    nova.placa = inicio.placa.value_or(QString());
    nova.caminhaoId = inicio.caminhaoId;
    nova.saidaEm = inicio.dataHora;
    nova.sentido = inicio.sentido;
    nova.clienteNome = cargaClienteNomePayload(inicio);
    nova.material = *inicio.materialSelecionado;
    nova.pesoKg = quantidade.pesoKg;
    nova.usuarioLogin = rascunho->usuarioLogin();
    nova.linhaKey = chaveLinhaCarga(contador);
    nova.motoristaId = inicio.motoristaId;
    nova.motoristaNome = inicio.motoristaNome.value_or(QString());

    auto identificando = rascunho->identidadeDispositivo();
    auto guardandoIdentidade = guarded(rascunho.data(), std::move(identificando));
    const std::optional<CargaDispositivo> dispositivo = co_await std::move(guardandoIdentidade);
    // Only the presence of the identity matters here; its value is not read. The wait has to come
    // before payloadDispositivo builds the body.
    if (!dispositivo) {
        co_return CargaLinhaAdicao{};
    }

    const QJsonObject corpo = rascunho->payloadDispositivo(corpoNovaLinhaCarga(nova));
    std::optional<qint64> id;
    std::optional<qint64> numeroOperacao;
    // The message is held back instead of returned, because a failed send still has to go through
    // the reread below.
    std::optional<QString> falha;
    try {
        auto enviando = rascunho->client().addSaidaCargaRascunhoItem(grupoId, corpo);
        auto guardandoEnvio = guarded(rascunho.data(), std::move(enviando));
        const std::optional<std::optional<QJsonObject>> resposta = co_await std::move(guardandoEnvio);
        if (!resposta) {
            co_return CargaLinhaAdicao{};
        }
        if (*resposta) {
            id = inteiroDaResposta((*resposta)->value(QLatin1String("id")));
            numeroOperacao = inteiroDaResposta((*resposta)->value(QLatin1String("numero_operacao")));
        }
        // An answer without a readable id is treated like a failed send: a line kept without its
        // id could not be removed or changed on the service later.
        if (!id) {
            falha = LinhasTexts::falhaGravar;
        }
    } catch (const std::exception &error) {
        if (!rascunho) {
            co_return CargaLinhaAdicao{};
        }
        falha = userFacingError(error);
    }

    // The load was discarded or registered meanwhile: the answer is of a load
    // that is no longer on screen.
    if (rascunho->state().grupoId != grupoId) {
        co_return CargaLinhaAdicao{};
    }
    if (id) {
        acrescentarLinha(*rascunho, linhaAdicionada(nova, *id), numeroOperacao);
        co_return CargaLinhaAdicao{.adicionada = true, .focarMaterial = true};
    }

    // The answer was lost or said nothing usable: the service may have stored
    // the line all the same. What it holds under the new key joins the list.
    auto relendo = rascunho->releGrupoRascunho();
    auto guardandoReleitura = guarded(rascunho.data(), std::move(relendo));
    const std::optional<QList<QJsonObject>> registros = co_await std::move(guardandoReleitura);
    // The reread is another wait, so the group is compared a second time.
    if (!registros || rascunho->state().grupoId != grupoId) {
        co_return CargaLinhaAdicao{};
    }
    // The lines on screen are read from the state as it is now, not from the copy taken at the
    // start, since they may have changed during the waits.
    const std::optional<ItemCargaRascunho> gravada =
        linhaGravadaSobChave(rascunho->state().itens, linhasDoGrupo(*registros), nova.linhaKey);
    if (gravada) {
        acrescentarLinha(*rascunho, *gravada, numeroOperacaoDoGrupo(*registros, nova.linhaKey));
        co_return CargaLinhaAdicao{.adicionada = true, .focarMaterial = true};
    }
    // Reached only when the reread gave no line to add. The typed fields are not cleared, so the
    // user can try again, and that try gets a new key.
    co_return CargaLinhaAdicao{.mensagem = falha};
}

// Text comes back only for a failure to show. None stands for a removed line, an unknown key, a
// registration in progress or a controller that has gone.
QCoro::Task<std::optional<QString>> removerLinhaCarga(QPointer<CargaRascunhoController> rascunho, QString key) {
    if (!rascunho || rascunho->state().registrando) {
        co_return std::nullopt;
    }
    const ItemCargaRascunho *linha = linhaComChave(rascunho->state(), key);
    if (!linha) {
        co_return std::nullopt;
    }
    const std::optional<qint64> id = linha->id;
    // A line without an id has nothing to delete on the service and goes straight to the removal
    // from the list.
    if (id) {
        auto identificando = rascunho->identidadeDispositivo();
        auto guardandoIdentidade = guarded(rascunho.data(), std::move(identificando));
        const std::optional<CargaDispositivo> dispositivo = co_await std::move(guardandoIdentidade);
        if (!dispositivo) {
            co_return std::nullopt;
        }
        try {
            auto removendo = rascunho->client().deleteSaidaCargaItem(dispositivo->id, *id);
            auto guardandoRemocao = guarded(rascunho.data(), std::move(removendo));
            const std::optional<bool> removida = co_await std::move(guardandoRemocao);
            if (!removida) {
                co_return std::nullopt;
            }
            // When the service answers that it did not remove the line, the line stays in the list
            // too.
            if (!*removida) {
                co_return CargaLinhasTexts::falhaRemover;
            }
        } catch (const std::exception &error) {
            if (!rascunho) {
                co_return std::nullopt;
            }
            co_return userFacingError(error);
        }
    }
    // The line that was asked for goes, wherever it stands now.
    rascunho->updateState([&key](EntradaSaidaCargaState &s) {
        s.itens.removeIf([&key](const ItemCargaRascunho &l) { return l.key == key; });
    });
    co_return std::nullopt;
}

// Stores the packaging of a line that already has an id; for any other line it ends without a
// request or a message. The state changes only after the request has gone through, so a failure
// leaves the line showing its previous packaging.
QCoro::Task<std::optional<QString>> gravarEmbalagemLinha(QPointer<CargaRascunhoController> rascunho, QString key,
                                                         QJsonObject registro) {
    if (!rascunho) {
        co_return std::nullopt;
    }
    const ItemCargaRascunho *linha = linhaComChave(rascunho->state(), key);
    if (!linha || !linha->id) {
        co_return std::nullopt;
    }
    const qint64 id = *linha->id;
    auto identificando = rascunho->identidadeDispositivo();
    auto guardandoIdentidade = guarded(rascunho.data(), std::move(identificando));
    const std::optional<CargaDispositivo> dispositivo = co_await std::move(guardandoIdentidade);
    if (!dispositivo) {
        co_return std::nullopt;
    }
    try {
        auto gravando = rascunho->client().updateSaidaCargaItem(rascunho->payloadDispositivo(registro), id);
        auto guardandoGravacao = guarded(rascunho.data(), std::move(gravando));
        const std::optional<std::optional<QJsonObject>> resposta = co_await std::move(guardandoGravacao);
        // The record in the answer is not used; what goes into the state below is what was sent.
        if (!resposta) {
            co_return std::nullopt;
        }
    } catch (const std::exception &error) {
        if (!rascunho) {
            co_return std::nullopt;
        }
        co_return userFacingError(error);
    }
    const std::optional<qint64> itemId = inteiroDaResposta(registro.value(QLatin1String("embalagem_item_id")));
    const QJsonValue nome = registro.value(QLatin1String("embalagem_nome"));
    const QJsonValue qtd = registro.value(QLatin1String("embalagem_qtd"));
    rascunho->updateState([&](EntradaSaidaCargaState &s) {
        for (ItemCargaRascunho &l : s.itens) {
            // If the line was removed during the request, no key matches and nothing changes.
            if (l.key == key) {
                l.embalagemItemId = itemId;
                l.embalagemNome = nome.isString() ? std::optional<QString>(nome.toString()) : std::nullopt;
                // A null or missing field clears the value: a quantity of 12 is kept as 12.0, a
                // null one leaves none.
                l.embalagemQtd = qtd.isDouble() ? std::optional<double>(qtd.toDouble()) : std::nullopt;
            }
        }
    });
    co_return std::nullopt;
}

}  // namespace qv
