#pragma once

namespace sorel {

// A library of the system opened by its file name when the program first needs it, instead of
// being linked. The program then starts without it and without every library it brings in turn,
// and a system that lacks it runs without that part (silent, say) instead of not starting. It
// stays open to the end of the program: its threads and the objects it made may live that long.
//
// The functions are resolved into pointers typed from the library's own header:
//
//     decltype(&::SDL_InitSubSystem) initSubSystem = nullptr;
//     library.resolve(initSubSystem, "SDL_InitSubSystem");
class SystemLibrary {
  public:
    // Opens `fileName` ("libSDL2-2.0.so.0"): the name with the version of the interface the
    // program was built against. A library that is missing or does not load is logged and leaves
    // the object closed.
    explicit SystemLibrary(const char *fileName);
    SystemLibrary(const SystemLibrary &) = delete;
    SystemLibrary &operator=(const SystemLibrary &) = delete;

    bool isOpen() const { return m_handle != nullptr; }

    // Points `function` at the library's function `name`; false (and logged) when the library is
    // closed or has no such function.
    template <typename FunctionPointer> bool resolve(FunctionPointer &function, const char *name)
    {
        function = reinterpret_cast<FunctionPointer>(address(name));
        return function != nullptr;
    }

  private:
    void *address(const char *name) const;

    const char *m_fileName;
    void *m_handle = nullptr;
};

} // namespace sorel
