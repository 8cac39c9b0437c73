#!/usr/bin/env python3
"""Links one module of the Microsoft-front-end check with lld-link, the way Microsoft's linker
links it from the same build files, and fails where that link would fail.

Microsoft's C and C++ runtime libraries are not on this machine: Wine's import libraries stand
in for the system DLLs, import libraries made from the export tables of Wine's builds of the
universal C runtime's and vcruntime's DLLs for those, crt_stub.c for the two data symbols the
linker cannot leave out, and /FORCE:UNRESOLVED lets the link finish without the rest of the
runtime (its static libraries and the C++ standard library's DLL). What the link leaves
unresolved is then checked name by name: only the runtime's own symbols may be missing, so a
missing symbol of the project's own fails the link, and so do a duplicate definition and
every other error of the linker. Before the
link, the default C runtime that each object asks for (/DEFAULTLIB:libcmt or msvcrt in its
.drectve section) is compared: one binary holds one C runtime, and Microsoft's standard
library refuses a mix at link time (LNK2038), which libc++'s headers here do not.

A program that links a library built by another toolchain (the mingw-w64 GoogleTest that the
check's test programs are compiled against) cannot link here; it is only marked done, as the
check did for every module before it linked any.

  link_check.py [--digest D] --readobj R --undname U --cc CL --stub crt_stub.c
                --system-libraries DIR --foreign DIR -- <lld-link> <CMake's link arguments>
"""

import argparse
import os
import re
import shlex
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import pe_exports  # noqa: E402

# The default C runtimes an object can name: the static one (/MT, /MTd) and the DLL one (/MD,
# /MDd).
C_RUNTIMES = ("libcmt", "libcmtd", "msvcrt", "msvcrtd")
# The default libraries of the C and C++ runtime that are not here; the link is told to skip
# them (the universal C runtime's and vcruntime's DLLs are linked by the import libraries
# below).
ABSENT_DEFAULT_LIBRARIES = C_RUNTIMES + ("oldnames", "c++", "libcpmt", "msvcprt",
                                         "vcruntime", "libvcruntime", "ucrt", "libucrt")
# The C runtime's DLLs, whose import libraries are made from the export tables of Wine's
# builds of them (Wine's own import libraries for them also hold Wine's start-up code, which
# would define main and wmain).
RUNTIME_DLLS = ("ucrtbase", "vcruntime140", "vcruntime140_1")

# The names the runtime's static libraries define (startup code, security cookie, stack probe,
# exception handling, thread-safe statics, operators new and delete, type_info), by pattern
# of the raw (decorated) name. Everything in namespace std belongs to the C++ standard
# library, which is libc++ here and Microsoft's on Windows; that is judged on the demangled
# name (runtime_symbol below).
RUNTIME_SYMBOL_PATTERNS = [re.compile(p) for p in (
    r"^(w?WinMain|w?main|_DllMain)CRTStartup$",
    r"^__security_(cookie|check_cookie|init_cookie)$",
    r"^__GSHandlerCheck(_EH4?)?$",
    r"^__chkstk$",
    r"^_fltused$",
    r"^__C_specific_handler$",
    r"^__CxxFrameHandler[34]?$",
    r"^_CxxThrowException$",
    r"^__std_[a-z_]+$",
    r"^_Init_thread_(header|footer|abort)$",
    r"^_purecall$",
    r"^(atexit|_onexit|at_quick_exit)$",
    r"^_tls_used$",
    r"^__report_rangecheckfailure$",
    r"^__guard_[a-z_]+$",
    r"^_RTC_[A-Za-z_]+$",
    # operator new, delete, new[] and delete[] in all their forms.
    r"^\?\?[23]@Y",
    r"^\?\?_[UV]@Y",
    # type_info's members and virtual table, the run-time type information's base.
    r"^\?[A-Za-z_][A-Za-z0-9_]*@type_info@@",
    r"^\?\?(_7|_G|_E|0|1|4)type_info@@",
)]

# The C++ standard library's std::string as Microsoft's library decorates it in a signature,
# and as libc++, whose headers stand in for Microsoft's here, decorates the same type (its
# names live in the inline namespace std::__1).
MSVC_STD_STRING = "V?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@"
LIBCXX_STD_STRING = "V?$basic_string@DU?$char_traits@D@__1@std@@V?$allocator@D@23@@__1@std@@"


def libcxx_spelling(text):
    """A module-definition text with its std::string parameters decorated the way libc++ does,
    so that the check's objects define the names it exports."""
    return text.replace(MSVC_STD_STRING, LIBCXX_STD_STRING)


def runtime_import_library(dll, linker, folder):
    """An import library for one of Wine's DLLs, made from its export table (the linker, given
    a module definition and nothing to link, writes only the import library)."""
    module, exports = pe_exports.read_exports(dll)
    stem = os.path.join(folder, os.path.splitext(module)[0])
    with open(stem + ".def", "w", encoding="utf-8") as f:
        f.write(f"LIBRARY {module}\nEXPORTS\n")
        f.writelines(f"  {name}\n" for name in sorted({n for n in exports.values() if n}))
    subprocess.run([linker, "/nologo", "/machine:x64", f"/def:{stem}.def", f"/out:{stem}.dll",
                    f"/implib:{stem}.lib"], check=True, capture_output=True)
    return stem + ".lib"


def expand_response_files(arguments):
    expanded = []
    for argument in arguments:
        if argument.startswith("@"):
            with open(argument[1:], encoding="utf-8") as f:
                expanded.extend(shlex.split(f.read(), posix=False))
        else:
            expanded.append(argument)
    return [a.strip('"') for a in expanded]


def option_value(arguments, name):
    prefix = "/" + name.lower() + ":"
    for argument in arguments:
        if argument.lower().startswith(prefix):
            return argument[len(prefix):]
    return None


def default_libraries(readobj, files):
    """{file or archive member: [default library names]} from each object's .drectve."""
    found = {}
    if not files:
        return found
    listing = subprocess.run([readobj, "--coff-directives"] + files, check=True,
                             capture_output=True, text=True).stdout
    current = None
    for line in listing.splitlines():
        if line.startswith("File: "):
            current = line[len("File: "):].strip()
        elif line.startswith("Directive(s):") and current is not None:
            names = re.findall(r"[/-]DEFAULTLIB:\"?([^\s\"]+)", line, re.IGNORECASE)
            found[current] = [re.sub(r"\.lib$", "", n.lower()) for n in names]
    return found


def c_runtime_mix(directives):
    """A text naming the C runtimes and an object of each, when the objects ask for more than
    one; None when they agree."""
    by_runtime = {}
    for member, names in sorted(directives.items()):
        for name in names:
            if name in C_RUNTIMES:
                by_runtime.setdefault(name, member)
    if len(by_runtime) < 2:
        return None
    return ", ".join(f"{runtime} ({member})" for runtime, member in sorted(by_runtime.items()))


def demangled(undname, names):
    """{decorated name: its demangled form}; C names are their own."""
    pairs = {name: name for name in names}
    decorated = [name for name in names if name.startswith("?")]
    if not decorated:
        return pairs
    result = subprocess.run([undname], input="\n".join(decorated) + "\n",
                            capture_output=True, text=True).stdout
    # llvm-undname echoes each name, then writes its demangled form (or an error) and a blank
    # line.
    lines = [line for line in result.splitlines() if line.strip()]
    for i in range(0, len(lines) - 1, 2):
        if lines[i] in pairs and not lines[i + 1].startswith("error:"):
            pairs[lines[i]] = lines[i + 1]
    return pairs


def qualified_name(text):
    """The qualified name a demangled Microsoft name declares: what follows the calling
    convention of a function, or the last part of a variable's declaration."""
    if " __cdecl " in text:
        return text.split(" __cdecl ", 1)[1]
    depth = 0
    for i in range(len(text) - 1, -1, -1):
        c = text[i]
        if c in ">)'":
            depth += 1
        elif c in "<(`":
            depth -= 1
        elif c == " " and depth == 0:
            return text[i + 1:]
    return text


def runtime_symbol(name, readable):
    """Whether the runtime defines the symbol (name without a DLL import's __imp_ prefix)."""
    if any(p.search(name) for p in RUNTIME_SYMBOL_PATTERNS):
        return True
    return qualified_name(readable).startswith("std::")


def main():
    parser = argparse.ArgumentParser()
    # This script's digest, which only makes the build's link command change with the script.
    parser.add_argument("--digest")
    parser.add_argument("--readobj", required=True)
    parser.add_argument("--undname", required=True)
    parser.add_argument("--cc", required=True)
    parser.add_argument("--stub", required=True)
    parser.add_argument("--system-libraries", required=True)
    parser.add_argument("--foreign", action="append", default=[])
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    command = options.command[1:] if options.command[:1] == ["--"] else options.command
    linker, arguments = command[0], command[1:]
    expanded = expand_response_files(arguments)

    output = option_value(expanded, "out")
    import_library = option_value(expanded, "implib")
    libraries = [a for a in expanded
                 if a.lower().endswith((".lib", ".a")) and not re.match(r"^/[A-Za-z]+:", a)]
    foreign = [os.path.realpath(d) + os.sep for d in options.foreign]
    if any(os.path.realpath(lib).startswith(tuple(foreign)) for lib in libraries):
        for path in (output, import_library):
            if path:
                with open(path, "a", encoding="utf-8"):
                    os.utime(path)
        return 0

    # One C runtime per binary: the objects and every library of the build's own.
    own = [a for a in expanded if a.lower().endswith(".obj")]
    own += [lib for lib in libraries if os.sep in lib or "/" in lib]
    directives = default_libraries(options.readobj, [f for f in own if os.path.exists(f)])
    mix = c_runtime_mix(directives)
    if mix:
        print(f"{output}: its objects ask for more than one C runtime: {mix}; Microsoft's "
              "linker refuses the mix (LNK2038)", file=sys.stderr)
        return 1

    # System libraries by their Microsoft names, from Wine's import libraries.
    linked = []
    for argument in arguments:
        stem = argument[:-4] if argument.lower().endswith(".lib") else None
        wine = os.path.join(options.system_libraries, f"lib{stem.lower()}.a") if stem else None
        if stem and "/" not in argument and os.path.exists(wine):
            linked.append(wine)
        elif argument.lower().startswith("/def:"):
            with open(argument[5:], encoding="utf-8") as f:
                definitions = libcxx_spelling(f.read())
            libcxx_def = output + ".libcxx.def"
            with open(libcxx_def, "w", encoding="utf-8") as f:
                f.write(definitions)
            linked.append("/DEF:" + libcxx_def)
        else:
            linked.append(argument)

    with tempfile.TemporaryDirectory() as scratch:
        stub = os.path.join(scratch, "crt_stub.obj")
        subprocess.run([options.cc, "--target=x86_64-pc-windows-msvc", "/nologo", "/c", "/Zl",
                        "/Fo" + stub, "--", options.stub], check=True)
        runtime = [runtime_import_library(os.path.join(options.system_libraries, f"{name}.dll"),
                                          linker, scratch)
                   for name in RUNTIME_DLLS]
        skipped = [f"/NODEFAULTLIB:{name}.lib" for name in ABSENT_DEFAULT_LIBRARIES]
        result = subprocess.run([linker] + linked + runtime + [stub, "/FORCE:UNRESOLVED",
                                                               "/demangle:no"] + skipped,
                                capture_output=True, text=True)
    report = result.stdout + result.stderr
    undefined = {}
    imported = {}
    problems = []
    last = None
    for line in report.splitlines():
        match = re.search(r"undefined symbol: (\S+)$", line)
        local = re.search(r"locally defined symbol imported: (\S+) \(defined in <internal>\)",
                          line)
        if match:
            last = match.group(1)
            undefined.setdefault(last, [])
        elif line.startswith(">>> ") and last is not None:
            undefined[last].append(line[4:].strip())
        elif local:
            # A symbol that the objects import from a DLL and the forced link defined in its
            # place: allowed for the runtime's, whose DLLs' import libraries are not here.
            last = None
            imported.setdefault(local.group(1), line)
        elif line.strip():
            last = None
            problems.append(line)
    # A symbol that the objects import from a DLL is named with the prefix __imp_.
    bare = {name: name[len("__imp_"):] if name.startswith("__imp_") else name
            for name in undefined}
    readable = demangled(options.undname, sorted(set(bare.values()) | set(imported)))
    for name, line in sorted(imported.items()):
        if not runtime_symbol(name, readable[name]):
            problems.append(line)
    for name in sorted(undefined):
        if not runtime_symbol(bare[name], readable[bare[name]]):
            problems.append(f"undefined symbol: {readable[bare[name]]} ({name})")
            problems.extend(f"  {where}" for where in undefined[name][:3])
    if result.returncode != 0 or problems:
        print(f"{output}: the link fails:", file=sys.stderr)
        for line in problems:
            print(f"  {line}", file=sys.stderr)
        if os.path.exists(output):
            os.remove(output)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
