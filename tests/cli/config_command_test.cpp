/*
 * Runs the config subcommands end to end: read turns controller text into the page's JSON, write
 * turns that JSON back into Windows-1251 text, and types and references print the object registry.
 * Input comes from a string given as standard input or from a file path, and each test compares
 * exit code, output and error text. Larger samples lie in the test data folder, with the text, the
 * document and the rewritten text as separate files. A failed run must leave standard output empty
 * and explain itself on standard error.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "cli/run_cli.h"
#include "core/parser/object_references.h"
#include "core/parser/object_type.h"
#include "core/text/cp1251.h"
#include "core/text/json_reader.h"

namespace velk::test {
namespace {

TEST(ConfigCommand, ReadPrintsThePageJsonOfAWindows1251Text) {
  // "Котёл" in Windows-1251, CR LF line ends, an undefined byte that is dropped.
  const std::string text = "#S36=3\r\n#Z7=29,'\xCA\xEE\xF2\xB8\xEB\x98'\r\n#Z7~\r\n#Z4097=*\r\nfree\r\n";
  const CliResult result = run_cli({"config", "read"}, text);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out,
            "{\"timezone\": 3, \"fobs\": [{\"name\": \"\\u041a\\u043e\\u0442\\u0451\\u043b\", \"id\": 7}], "
            "\"counters\": {\"1\": 1}, \"unknown\": [\"free\"]}\n");
  EXPECT_EQ(result.err, "");
}

// Also from a file whose name has Cyrillic letters: on Windows such a name reaches the system only as
// wide characters.
TEST(ConfigCommand, ReadTakesAFileAndUtf8WithByteOrderMark) {
  for (const std::string name : {"velk_config_read.txt", "конфигурация.txt"}) {
    const std::string path = ::testing::TempDir() + name;
    // The byte order mark must be dropped before parsing, or the first line would not begin with
    // #Z1. Binary mode keeps the bytes exactly as given on Windows too.
    std::ofstream(utf8_path(path), std::ios::binary) << "\xEF\xBB\xBF#Z1=13,'Лампа',255\n";
    const CliResult result = run_cli({"config", "read", path});
    EXPECT_EQ(result.exit_code, 0) << name << ": " << result.err;
    // Output 255 in the text reads as -1, and counters is printed even when the text holds none.
    EXPECT_EQ(result.out,
              "{\"guard_indicators\": [{\"name\": \"\\u041b\\u0430\\u043c\\u043f\\u0430\", "
              "\"physical_output\": -1, "
              "\"id\": 1}], \"counters\": {}}\n")
        << name;
    // The checks above do not end the test when they fail, so the file is removed in that case as
    // well.
    std::filesystem::remove(utf8_path(path));
  }
}

TEST(ConfigCommand, WritePrintsWindows1251WithCrLf) {
  // The document's key order has no effect on the text: settings come first, then objects, unknown
  // lines and counters, although counters is the first key here. Counter 2 with value 5 is written
  // as 2 * 4096 + 5 = 8197. The key that fobs do not have is dropped without an error.
  const std::string document =
      R"({"counters": {"2": 5}, "unknown": ["#S99=x"], "fobs": [{"name": "Котёл", "id": 3, "ignored": 1}],
          "wifi_settings": {"netname": "сеть", "pass": "it's"}})";
  const CliResult result = run_cli({"config", "write"}, document);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out,
            "#S208='\xF1\xE5\xF2\xFC','it\\'s',1\r\n#Z3=29,'\xCA\xEE\xF2\xB8\xEB'\r\n#S99=x\r\n#Z8197=*\r\n");
}

// Gives the bytes of a test data file unchanged, line ends included, so callers can compare them
// with the program's output directly.
std::string test_data(const std::string& name) {
  return read_whole_file(utf8_path(std::string(VELK_TEST_DATA) + "/" + name));
}

// Lines of several families (tests/data/config_several_types.txt, UTF-8 with CR LF), short ones included,
// as the controller's file holds them (Windows-1251) and as an editor may save them (UTF-8, CR LF or LF).
TEST(ConfigCommand, ReadPrintsTheDocumentOfSeveralTypes) {
  const std::string lines = test_data("config_several_types.txt");
  const std::string document = test_data("config_several_types.json");
  std::string lf_lines = lines;
  // The sample has CR LF ends, so removing each CR leaves plain LF ends.
  std::erase(lf_lines, '\r');
  // The three runs cover Windows-1251 from standard input, UTF-8 with CR LF from a file and UTF-8
  // with LF from standard input. One expected document for all of them means that neither encoding
  // nor line ends may show in the result.
  const CliResult results[] = {
      run_cli({"config", "read"}, text::cp1251_encode(lines)),
      run_cli({"config", "read", std::string(VELK_TEST_DATA) + "/config_several_types.txt"}),
      run_cli({"config", "read"}, lf_lines),
  };
  for (const CliResult& result : results) {
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, document);
    EXPECT_EQ(result.err, "");
  }
}

// Objects come back in registry order, each line complete, in Windows-1251 with CR LF
// (tests/data/config_several_types_written.txt holds the same lines in UTF-8).
TEST(ConfigCommand, WritePrintsTheLinesOfSeveralTypesInRegistryOrder) {
  const CliResult result =
      run_cli({"config", "write", std::string(VELK_TEST_DATA) + "/config_several_types.json"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, text::cp1251_encode(test_data("config_several_types_written.txt")));
  EXPECT_EQ(result.err, "");
}

TEST(ConfigCommand, ExampleConfigurationIsStableAfterOneWrite) {
  const CliResult read = run_cli({"config", "read", std::string(VELK_EXAMPLES) + "/config.txt"});
  // Each stage feeds the next, so a failure ends the test here instead of causing misleading
  // errors further down.
  ASSERT_EQ(read.exit_code, 0) << read.err;
  const CliResult written = run_cli({"config", "write"}, read.out);
  ASSERT_EQ(written.exit_code, 0) << written.err;
  const CliResult read_again = run_cli({"config", "read"}, written.out);
  ASSERT_EQ(read_again.exit_code, 0) << read_again.err;
  // Written files list objects in registry order, so only from the first write on is the text fixed.
  EXPECT_EQ(run_cli({"config", "write"}, read_again.out).out, written.out);
}

TEST(ConfigCommand, EmptyDocumentWritesOneLineEnd) {
  // Without settings, objects or counters the output is still one line end, not an empty file.
  const CliResult result = run_cli({"config", "write"}, "{}");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "\r\n");
}

TEST(ConfigCommand, FailuresPrintOneLineOnStandardErrorAndNothingElse) {
  // Arguments are counted from 0 after the type code: in #Z9=16,'c',2,2980 the name is 0, the type
  // 1 and 2980 is 2, so the first one missing is argument 3. The message part is text that must
  // occur somewhere in the error, and it must not be empty, because the one-line check below
  // relies on it.
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::string message_part;
  } cases[] = {
      {{"config", "read"}, "#S36=1\n#Z5=2,'zone'\n", "line 2"},
      {{"config", "read"}, "#Z5=0,'A\n", "line 1"},
      {{"config", "read"},
       "#Z9=16,'c',2,2980\r\n",
       "line 1 (#Z9=16,'c',2,2980): heating_circuits object 9: "
       "argument 3 (water_max_temperature)"},
      {{"config", "read", "/nonexistent/velk.txt"}, "", "/nonexistent/velk.txt"},
      {{"config", "write"}, R"({"fobs": [{"id": 4}]})", "fobs object 4"},
      // Nothing is printed of the objects before the one that fails.
      {{"config", "write"},
       R"({"relay_controls": [{"name": "r", "physical_output": 1, "id": 1}], )"
       R"("boiler_cascades": [{"name": "c", "id": 2}], "counters": {}})",
       "boiler_cascades object 2: key 'boiler_list'"},
      {{"config", "write"}, R"({"fobs": [{"name": "中", "id": 4}]})", "U+4E2D"},
      {{"config", "write"}, "{not json", "JSON"},
  };
  for (const auto& c : cases) {
    const CliResult result = run_cli(c.args, c.input);
    EXPECT_EQ(result.exit_code, 1) << c.input;
    EXPECT_EQ(result.out, "") << c.input;
    EXPECT_NE(result.err.find(c.message_part), std::string::npos) << result.err;
    // The first line end must be the last character. For an empty error text both sides would be
    // npos and match, so it is the search above that proves a message was printed.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
  }
}

TEST(ConfigCommand, PasswordsStayOutOfFailureMessages) {
  // The stray x after the password makes the line fail. Messages for other types quote the failing
  // line, as the heating circuit case above shows, so a password could reach the error text that
  // way.
  const CliResult result = run_cli({"config", "read"}, "#Z5=4,'Ivan','+7',[],[],'topsecret',x\n");
  // The line has to fail, otherwise the search below would look through an error text that was
  // never written.
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err.find("topsecret"), std::string::npos) << result.err;
}

TEST(ConfigCommand, WrongUsageExitsTwoAndHelpDescribesTheCommands) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {"config"}, {"config", "merge"}, {"config", "read", "a", "b"}, {"nonsense"}}) {
    const CliResult result = run_cli(args);
    // Wrong usage is told apart from bad input by the exit code: 2 here, 1 for text or documents
    // that cannot be converted.
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(result.err.find("Usage"), std::string::npos);
  }
  const CliResult help = run_cli({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("config read"), std::string::npos);
  const CliResult config_help = run_cli({"config", "--help"});
  EXPECT_EQ(config_help.exit_code, 0);
  EXPECT_NE(config_help.out.find("Windows-1251"), std::string::npos);
  EXPECT_NE(config_help.out.find("config types"), std::string::npos);
}

// The page's tests compare its schema with this list, so it carries every row of the registry.
TEST(ConfigCommand, TypesPrintsTheRegistryAsJson) {
  const CliResult result = run_cli({"config", "types"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << "one line";
  const Json types = text::read_json(result.out);
  const auto registry = parser::object_types();
  // The loop indexes both lists with the same i, so equal sizes must be certain before it starts.
  ASSERT_EQ(types.size(), registry.size());
  for (std::size_t i = 0; i < registry.size(); ++i) {
    EXPECT_EQ(types[i], (Json{{"code", registry[i].type_id},
                              {"name", registry[i].type_name},
                              {"label", registry[i].label},
                              {"label_en", registry[i].label_en}}));
  }
  // The loop takes its expected values from the registry itself and would follow a mistake there.
  // This written-out row fixes one entry independently, and also that the row at index 17 has code
  // 17.
  EXPECT_EQ(types[17], (Json{{"code", 17}, {"name", "pumps"}, {"label", "Насосы"}, {"label_en", "Pumps"}}));
  EXPECT_EQ(run_cli({"config", "types", "extra"}).exit_code, 2);
}

// The page's tests compare its schema's reference fields with this list: every type, in registry order.
TEST(ConfigCommand, ReferencesPrintsTheReferenceFieldsAsJson) {
  const CliResult result = run_cli({"config", "references"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << "one line";
  const Json types = text::read_json(result.out);
  const auto registry = parser::object_types();
  ASSERT_EQ(types.size(), registry.size());
  for (std::size_t i = 0; i < registry.size(); ++i) {
    EXPECT_EQ(types[i]["code"], registry[i].type_id);
    // Only the number of fields is compared for every type; the literal entries below check the
    // content for three of them.
    EXPECT_EQ(types[i]["references"].size(), parser::reference_fields(registry[i]).size());
  }
  // Comparing the dumped text also fixes the order of the keys, which the page's tests may see in
  // the printed list.
  EXPECT_EQ(types[17].dump(),
            R"({"code":17,"name":"pumps","references":[{"path":"pressure_sensor","list":false,)"
            R"("targets":["analog_inputs"],"fixed":false,"none":null,"special":[]}]})");
  // A field that may name an object of any type has the single target *, and its special values -1
  // and 255 stand beside the ids.
  EXPECT_EQ(
      types[10]["references"][0].dump(),
      R"({"path":"id_active","list":false,"targets":["*"],"fixed":false,"none":null,"special":[-1,255]})");
  // This entry has no none key at all, unlike the two above where none is null, and the text
  // comparison keeps these cases apart.
  EXPECT_EQ(types[22]["references"][0].dump(),
            R"({"path":"temp7","list":true,"targets":["day_timetables"],"fixed":true,"special":[]})");
  EXPECT_EQ(run_cli({"config", "references", "extra"}).exit_code, 2);
}

}  // namespace
}  // namespace velk::test
