# Writes OUT, a C++ file that holds the five data files of DATA as the
# bytes of kv::BuiltInData(), so the libretro core needs no files beside it:
#   cmake -DDATA=<data dir> -DOUT=<file.cpp> -P embeddata.cmake
set(text "// Made by platform/libretro/embeddata.cmake from the build's data files.\n")
string(APPEND text "#include \"platform/libretro/builtindata.h\"\n\nnamespace kv {\n\nnamespace {\n\n")
foreach(name sprites.dat alfa.dat scenes.dat kv1.pal kv2.pal)
  file(READ ${DATA}/${name} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "[.]" "_" var "${name}")
  string(APPEND text "const std::uint8_t ${var}[] = {${bytes}};\n")
endforeach()
string(APPEND text "
template <std::size_t N>
std::vector<std::uint8_t> Bytes(const std::uint8_t (&bytes)[N])
{
    return {bytes, bytes + N};
}

} // namespace

const DataFiles& BuiltInData()
{
    static const DataFiles files{Bytes(sprites_dat), Bytes(alfa_dat), Bytes(scenes_dat), Bytes(kv1_pal), Bytes(kv2_pal)};
    return files;
}

} // namespace kv
")
file(WRITE ${OUT}.new "${text}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
