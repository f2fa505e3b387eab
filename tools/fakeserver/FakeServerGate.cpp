/*
 * Opens once; later calls neither change state nor emit opened again.
 */
#include "tools/fakeserver/FakeServerGate.h"

void FakeServerGate::open()
{
    if (m_open)
        return;
    m_open = true;
    emit opened();
}
