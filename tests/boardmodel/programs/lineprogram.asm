; Talks on the TTY line through the monitor's routines: a greeting with its
; own address, then each line it reads (the hardware echoes the keys)
; answered with READ and the line; a line of Q alone goes back to the
; monitor.
GETCH   = $1E5A
OUTCH   = $1EA0
PRTBYT  = $1E3B
START   = $1C4F
LINE    = $0380

        * = $0200
begin   jsr newline
        ldx #0
greet   lda hello,x
        beq address
        jsr OUTCH       ; keeps X
        inx
        bne greet
address lda #>begin
        jsr PRTBYT
        lda #<begin
        jsr PRTBYT
        jsr newline
empty   ldx #0
key     jsr GETCH       ; keeps X; its delay leaves Y at $FF
        cmp #13
        beq ended
        sta LINE,x
        inx
        bne key
ended   cpx #1
        bne answer
        lda LINE
        cmp #'Q'
        bne answer
        jmp START
answer  stx count
        jsr newline
        ldx #0
label   lda read,x
        beq echo
        jsr OUTCH
        inx
        bne label
echo    ldx #0
again   cpx count
        beq over
        lda LINE,x
        jsr OUTCH
        inx
        bne again
over    jsr newline
        jmp empty
newline lda #13
        jsr OUTCH
        lda #10
        jmp OUTCH
count   .byte 0
hello   .text "HELLO FROM ", 0
read    .text "READ ", 0
