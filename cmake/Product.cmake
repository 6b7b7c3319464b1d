# What Windows shows of the product (Properties, the warning before a
# downloaded program starts, "Apps & features") and what package managers
# list: one place for the programs' version resources, the setup program
# and the package manifests.
set(VORNIK_PRODUCT_NAME "Vornik精灵")
set(VORNIK_COMPANY "Vornik精灵 developers")
set(VORNIK_COPYRIGHT "Copyright (c) 2026 Vornik精灵 developers. MIT License")
set(VORNIK_LICENSE_NAME "MIT")
# Each program's description in its version resource.
set(VORNIK_GUI_DESCRIPTION "Vornik精灵 图片加密")
set(VORNIK_CLI_DESCRIPTION "Vornik精灵 命令行图片加密")
# The package managers' name of the package (winget's is Publisher.Name).
set(VORNIK_PACKAGE_ID "Vornik.Vornik")
set(VORNIK_PACKAGE_NAME "vornik")
set(VORNIK_SHORT_DESCRIPTION "用密码加密、解密 BMP、JPEG、PNG 图片，文件名和类型不变")
