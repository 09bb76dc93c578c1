/*
 * Two maintenance actions. Each shows the Gohst countdown notice, then either starts the
 * Qorbinempty program or clears the recent-documents list, ignoring the result.
 */
#include "maintenance.h"

#include "base/programs.h"
#include "gohst.h"
#include "platform/recentdocs.h"
#include "program.h"

namespace tiko {

void EmptyRecycleBin(Program& program) {
    program.form<Gohst>().show();
    program.start(programFile(SuiteProgram::Qorbinempty));
}

void ClearRecentDocuments(Program& program) {
    program.form<Gohst>().show();
    (void)program.services().get<RecentDocuments>().clear();
}

}  // namespace tiko
