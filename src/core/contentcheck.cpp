// Checks the content files of a folder; prints every problem and fails when there is one.
#include "core/content.h"
#include "core/summarytexts.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: contentcheck CONTENT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const sorel::Content content = sorel::Content::fromFolder(folder);
    const sorel::SummaryTexts summary = sorel::SummaryTexts::fromFolder(folder, content);
    const QStringList problems = content.problems() + summary.problems();
    for (const QString &problem : problems)
        std::fprintf(stderr, "content: %s\n", qPrintable(problem));
    return problems.isEmpty() ? 0 : 1;
}
