/*
 * Before an output uses the stored results, checks whether "Cálculo" is current and offers to run
 * it if not. Returns the note the output shows when it goes on without a fresh calculation.
 */
#include "ui/common/CalculationOffer.h"

#include "core/store/DataModule.h"
#include "core/survey/Calculation.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Forms.h"

namespace korva::results {

QString offerCalculation() {
    store::TDataModule1& d = dm();
    // Finishing the consolidated table first, so that a pending edit is part of the stored data
    // that the state check reads.
    d.ADOTableConsolidado->finish();
    const CalculationState state = calculationState(readStoredCalculation(*d.ADOConnection1));
    if (state == CalculationState::Current)
        return {};
    const bool never = state == CalculationState::NeverCalculated;
    const QString why = never ? QStringLiteral("Os resultados deste levantamento ainda não foram calculados.")
                              : QStringLiteral("Os dados do consolidado mudaram depois do último cálculo.");
    const QString otherwise =
        never ? QStringLiteral("Com \"Não\", segue-se com os valores gravados.")
              : QStringLiteral("Com \"Não\", segue-se com os resultados do último cálculo.");
    if (dialogs().yesNo(QStringLiteral("Atenção!"),
                        why + QStringLiteral("\nDeseja executar o \"Cálculo\" agora? ") + otherwise)) {
        // On "Sim" the calculation runs here, and the empty note means the figures are current.
        calculate(d);
        return {};
    }
    // Reached only on "Não": the note says whether the figures were never calculated or come from
    // a calculation older than the data.
    return never ? QStringLiteral("resultados ainda não calculados")
                 : QStringLiteral("resultados do último cálculo, anteriores às mudanças dos dados");
}

QString captionWithNote(const QString& caption, const QString& note) {
    return note.isEmpty() ? caption : caption + QStringLiteral(" - ") + note;
}

} // namespace korva::results
