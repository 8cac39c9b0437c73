# Checks the export table of a tilborn_app.exe linked by Microsoft's toolchain: the module name
# and exactly the two entry points of host\tilborn_app_msvc.def, under the same decorated names
# and ordinals.
# Run from a Developer PowerShell (where dumpbin is on the PATH) at the repository's root:
#   scripts\check-exports.ps1 build\windows-msvc\bundle\Release\tilborn_app.exe
param([Parameter(Mandatory = $true)][string]$Executable)
$ErrorActionPreference = 'Stop'

$definitions = Join-Path $PSScriptRoot '..\host\tilborn_app_msvc.def'
$expected = @(Get-Content $definitions |
    Where-Object { $_ -match '^\s+(\S+)\s+@(\d+)\s*$' } |
    ForEach-Object { "$($Matches[2]) $($Matches[1])" })
$expectedName = @(Get-Content $definitions |
    Where-Object { $_ -match '^NAME\s+(\S+)\s*$' } | ForEach-Object { $Matches[1] })

if (-not (Get-Command dumpbin -ErrorAction SilentlyContinue)) {
    throw 'dumpbin is not on the PATH: run this from a Developer PowerShell for Visual Studio.'
}
$listing = & dumpbin /nologo /exports $Executable
if ($LASTEXITCODE -ne 0) { throw "dumpbin failed on $Executable" }
# The name the table gives the module, which modules that import it by name rely on.
$actualName = @($listing |
    Where-Object { $_ -match 'contains the following exports for (\S+)\s*$' } |
    ForEach-Object { $Matches[1] })
if ($expectedName.Count -ne 1 -or $actualName.Count -ne 1 -or $actualName[0] -ne $expectedName[0]) {
    throw "the export table of $Executable names the module '$actualName', host\tilborn_app_msvc.def '$expectedName'"
}
# Rows of the table: ordinal, hint, RVA, name.
$actual = @($listing |
    Where-Object { $_ -match '^\s+(\d+)\s+[0-9A-F]+\s+[0-9A-F]{8}\s+(\S+)' } |
    ForEach-Object { "$($Matches[1]) $($Matches[2])" })

if ($expected.Count -ne 2 -or (Compare-Object $expected $actual)) {
    Write-Host "expected exports (ordinal name):"; $expected | ForEach-Object { Write-Host "  $_" }
    Write-Host "found:"; $actual | ForEach-Object { Write-Host "  $_" }
    throw "the export table of $Executable differs from host\tilborn_app_msvc.def"
}
Write-Host "check-exports: $Executable ($actualName) exports exactly the two entry points at ordinals 1 and 2"
