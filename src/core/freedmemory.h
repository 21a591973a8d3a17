#pragma once

namespace sorel {

// Gives the pages of memory the program has freed back to the system. The heap keeps them for
// the next allocation otherwise, and the program's resident size stays at its busiest.
void releaseFreedMemory();

} // namespace sorel
