# make run   installs what is needed, builds, and starts the program
# make test  installs what is needed, builds everything and runs all tests
.PHONY: run test deps clean

deps:
	@tools/install-deps.sh

run: deps
	@tools/run.sh

test: deps
	@tests/run-all.sh

clean:
	rm -rf build
