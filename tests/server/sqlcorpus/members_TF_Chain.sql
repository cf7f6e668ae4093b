-- branch list
-- expect: query
select * from ChainSet
GO
-- delete a branch
-- expect: exec
delete from ChainSet where id='02'
GO
