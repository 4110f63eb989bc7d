/*
 * Gives the one process-wide MainWindowLink, built on first use.
 */
#include <common/MainWindowLink.h>

MainWindowLink& mainWindowLink()
{
    static MainWindowLink link;
    return link;
}
