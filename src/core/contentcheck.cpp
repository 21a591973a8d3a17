// Checks the content files of a folder; prints every problem and fails when there is one.
#include "core/content.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: contentcheck CONTENT_FOLDER\n");
        return 2;
    }
    const sorel::Content content = sorel::Content::fromFolder(QString::fromLocal8Bit(argv[1]));
    for (const QString &problem : content.problems())
        std::fprintf(stderr, "content: %s\n", qPrintable(problem));
    return content.problems().isEmpty() ? 0 : 1;
}
